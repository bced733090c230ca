// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo_model.h"

#include <algorithm>

namespace plain_memo {

namespace {

std::int64_t Size(std::string_view text) {
    return static_cast<std::int64_t>(text.size());
}

char At(std::string_view text, std::int64_t pos) {
    return text[static_cast<std::size_t>(pos)];
}

// A line begins right after a CR LF pair; a lone "\r" or "\n" does not end one. Close to the
// start, pos - 2 is negative, which IsLineBreakAt answers with false.
std::int64_t LineStart(std::string_view text, std::int64_t pos) {
    while (pos > 0 && !IsLineBreakAt(text, pos - 2)) {
        --pos;
    }
    return pos;
}

std::int64_t LineEnd(std::string_view text, std::int64_t pos) {
    while (pos < Size(text) && !IsLineBreakAt(text, pos)) {
        ++pos;
    }
    return pos;
}

}  // namespace

// Accepts positions before the start or at the end and returns false there, so callers can probe
// pos - 1 or pos - 2 without a check of their own.
bool IsLineBreakAt(std::string_view text, std::int64_t pos) {
    return pos >= 0 && pos + 1 < Size(text) && At(text, pos) == '\r' && At(text, pos + 1) == '\n';
}

// After clamping, a position between "\r" and "\n" goes back before the pair: in "a\r\nb", 2
// becomes 1 while 3 stays.
std::int64_t Snap(std::string_view text, std::int64_t pos) {
    pos = std::clamp<std::int64_t>(pos, 0, Size(text));
    return IsLineBreakAt(text, pos - 1) ? pos - 1 : pos;
}

std::int64_t PreviousCharacter(std::string_view text, std::int64_t pos) {
    if (pos <= 0) {
        return 0;
    }
    // A pair counts as one character, so from 3 in "a\r\nb" the step leads to 1 and never to 2.
    return IsLineBreakAt(text, pos - 2) ? pos - 2 : pos - 1;
}

std::int64_t NextCharacter(std::string_view text, std::int64_t pos) {
    if (pos >= Size(text)) {
        return Size(text);
    }
    return IsLineBreakAt(text, pos) ? pos + 2 : pos + 1;
}

// Back to the start of this or the previous word; from a line start, to the previous line's end.
std::int64_t PreviousWordStart(std::string_view text, std::int64_t pos) {
    if (pos <= 0) {
        return 0;
    }
    if (IsLineBreakAt(text, pos - 2)) {
        return pos - 2;
    }
    // The line start bounds both loops, so a word move stops there even when only blanks precede
    // it. In "ab cd  " from 7, the blanks lead back to 5 and the word to 3.
    const std::int64_t start = LineStart(text, pos);
    while (pos > start && At(text, pos - 1) == ' ') {
        --pos;
    }
    while (pos > start && At(text, pos - 1) != ' ') {
        --pos;
    }
    return pos;
}

// Past the rest of this word and the blanks after it; from a line end, to the next line's start.
std::int64_t NextWordStart(std::string_view text, std::int64_t pos) {
    if (pos >= Size(text)) {
        return Size(text);
    }
    if (IsLineBreakAt(text, pos)) {
        return pos + 2;
    }
    // From 0 in "ab  cd" the first loop stops at 2 and the second at 4.
    const std::int64_t end = LineEnd(text, pos);
    while (pos < end && At(text, pos) != ' ') {
        ++pos;
    }
    while (pos < end && At(text, pos) == ' ') {
        ++pos;
    }
    return pos;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // The "\n" of a pair is skipped so that it gives no second break; "\n\r" is two breaks
            // and becomes two pairs.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace plain_memo

using namespace plain_memo;

std::int64_t MemoModel::SelStart() const {
    return std::min(selection_.anchor, selection_.caret);
}

std::int64_t MemoModel::SelEnd() const {
    return std::max(selection_.anchor, selection_.caret);
}

std::string MemoModel::SelText() const {
    return text_.substr(static_cast<std::size_t>(SelStart()),
                        static_cast<std::size_t>(SelEnd() - SelStart()));
}

void MemoModel::Load(std::string_view text) {
    // Loading the text already held keeps the selection and the undo and redo steps.
    if (text == text_) {
        return;
    }
    text_ = text;
    selection_ = {};
    undo_.clear();
    redo_.clear();
    sealed_ = true;
}

void MemoModel::Select(std::int64_t anchor, std::int64_t caret) {
    // Sealing makes the next edit start an undo step of its own, even if the selection ends up
    // where it was.
    sealed_ = true;
    selection_ = {Snap(text_, anchor), Snap(text_, caret)};
}

// The positions are stored as they come, without Snap, so the caller must pass ones that fit the
// text.
void MemoModel::Moved(Selection selection) {
    sealed_ = true;
    selection_ = selection;
}

bool MemoModel::Continues(const Step& top, Kind kind, std::int64_t pos, std::int64_t removed,
                          std::int64_t inserted) const {
    if (sealed_ || kind != lastKind_) {
        return false;
    }
    switch (kind) {
        case Kind::Typing:  // typed right after what this step typed
            // If "ab" was typed at 5, the step has pos 5 and length 2, and only an insertion at 7
            // that removes nothing joins it.
            return removed == 0 && pos == top.pos + top.length;
        case Kind::Backspace:  // removed right before what this step removed
            // After removing 5 to 6 the step has pos 5; removing 4 to 5 joins it, since 4 + 1 is
            // 5.
            return inserted == 0 && top.length == 0 && pos + removed == top.pos;
        case Kind::Delete:  // removed right after, at the same place
            return inserted == 0 && top.length == 0 && pos == top.pos;
        case Kind::Other:
            return false;
    }
    return false;
}

// Expects 0 <= from <= to <= the text's size. An edit that changes nothing returns before it
// touches the redo steps or the seal.
void MemoModel::Edit(std::int64_t from, std::int64_t to, std::string_view with, Kind kind) {
    if (from == to && with.empty()) {
        return;
    }
    const auto inserted = static_cast<std::int64_t>(with.size());
    // Decided before lastKind_ and sealed_ are overwritten below, because Continues reads both as
    // the previous edit left them.
    const bool merges = !undo_.empty() && Continues(undo_.back(), kind, from, to - from, inserted);
    std::string before = text_;
    const Selection selected = selection_;
    text_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), with);
    // The insertion can form a pair with what follows: "\r" put at 1 in "a\nb" would leave the
    // caret at 2, inside the new pair, so it goes to 1.
    const std::int64_t caret = Snap(text_, from + inserted);
    selection_ = {caret, caret};
    redo_.clear();
    lastKind_ = kind;
    sealed_ = kind == Kind::Other;
    if (!merges) {
        undo_.push_back({std::move(before), selected, text_, selection_, kind, from, inserted});
        return;
    }
    Step& top = undo_.back();
    // textBefore and before stay as the first edit of the run set them, so one Undo takes back the
    // whole run.
    top.textAfter = text_;
    top.after = selection_;
    // Keeps pos and length ready for the next Continues; a Delete run needs no change, as its
    // place stays the same.
    if (kind == Kind::Typing) {
        top.length += inserted;
    } else if (kind == Kind::Backspace) {
        top.pos = from;
    }
}

void MemoModel::Undo() {
    if (undo_.empty()) {
        return;
    }
    // Copied, not moved, because the step goes on to the redo stack and needs its textBefore for a
    // later Undo.
    text_ = undo_.back().textBefore;
    selection_ = undo_.back().before;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    sealed_ = true;
}

void MemoModel::Redo() {
    if (redo_.empty()) {
        return;
    }
    // Made again, the edit finds the selection of now, which its Undo then gives back.
    redo_.back().before = selection_;
    text_ = redo_.back().textAfter;
    selection_ = redo_.back().after;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    sealed_ = true;
}

void MemoModel::MoveTo(std::int64_t pos, bool extend) {
    pos = Snap(text_, pos);
    Select(extend ? selection_.anchor : pos, pos);
}

// Left and Right without Shift first collapse a selection to its start or end.
void MemoModel::MoveLeft(bool extend, bool word) {
    // Tested first, so a word move starts from the caret even when there is a selection to
    // collapse.
    if (word) {
        MoveTo(PreviousWordStart(text_, selection_.caret), extend);
    } else if (HasSelection() && !extend) {
        MoveTo(SelStart(), false);
    } else {
        MoveTo(PreviousCharacter(text_, selection_.caret), extend);
    }
}

void MemoModel::MoveRight(bool extend, bool word) {
    if (word) {
        MoveTo(NextWordStart(text_, selection_.caret), extend);
    } else if (HasSelection() && !extend) {
        MoveTo(SelEnd(), false);
    } else {
        MoveTo(NextCharacter(text_, selection_.caret), extend);
    }
}

// With a selection, both keys delete it.
void MemoModel::Backspace(bool word) {
    if (HasSelection()) {
        // Passed on as Other, the kind that Continues never joins to an earlier step.
        ReplaceSelection({}, Kind::Other);
        return;
    }
    const std::int64_t caret = selection_.caret;
    // At the start of the text the range is empty, and Edit then records no step.
    Edit(word ? PreviousWordStart(text_, caret) : PreviousCharacter(text_, caret), caret, {},
         Kind::Backspace);
}

void MemoModel::Delete(bool word) {
    if (HasSelection()) {
        ReplaceSelection({}, Kind::Other);
        return;
    }
    const std::int64_t caret = selection_.caret;
    Edit(caret, word ? NextWordStart(text_, caret) : NextCharacter(text_, caret), {}, Kind::Delete);
}

void MemoModel::Copy() {
    if (HasSelection()) {
        clipboard_ = SelText();
    }
}

void MemoModel::Cut() {
    if (HasSelection()) {
        // Must come before the replacement, which takes away the selection that Copy reads.
        Copy();
        ReplaceSelection({}, Kind::Other);
    }
}

void MemoModel::Paste() {
    // An empty clipboard leaves the selected text in place instead of replacing it with nothing.
    // Line breaks are converted only here; clipboard_ itself keeps its own.
    if (!clipboard_.empty()) {
        ReplaceSelection(WithCrLf(clipboard_), Kind::Other);
    }
}
