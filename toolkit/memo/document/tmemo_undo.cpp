// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/document/tmemo_undo.h"

#include "common/wipe.h"

#include <algorithm>

namespace {

// What the steps removed may be a key's digits: wiped before the steps go. The whole steps'
// texts wipe themselves.
void ForgetSteps(std::vector<MemoStep>& steps) {
    for (MemoStep& step : steps) {
        Wipe(step.text);
    }
    steps.clear();
}

}  // namespace

void MemoUndoStack::Reserve(MemoEditKind kind, std::int64_t pos, std::int64_t removedLength,
                            std::int64_t insertedLength) {
    // Must reach the same verdict as Record will, so both take the same arguments with no seal or
    // other edit in between. A merged Typing edit needs no room, as only the step's length grows.
    if (!CanMerge(kind, pos, removedLength, insertedLength)) {
        ReserveOneMore(undo_);
    } else if (kind != MemoEditKind::Typing) {
        std::string& text = undo_.back().text;
        text.reserve(text.size() + static_cast<std::size_t>(removedLength));
    }
}

std::string_view MemoUndoStack::Record(MemoEditKind kind, std::int64_t pos, std::string&& removed,
                                       std::int64_t insertedLength, MemoSelection before) {
    ForgetSteps(redo_);
    wholeOpen_ = false;
    const std::size_t n = removed.size();
    // Asked before lastKind_ and sealed_ change below: with lastKind_ already set to this kind,
    // the test for a change of kind could never fail.
    const bool merge = CanMerge(kind, pos, static_cast<std::int64_t>(n), insertedLength);
    lastKind_ = kind;
    sealed_ = kind == MemoEditKind::Other;
    if (!merge) {
        undo_.push_back({.pos = pos,
                         .length = insertedLength,
                         .text = std::move(removed),
                         .selection = before});
        return undo_.back().text;
    }
    MemoStep& top = undo_.back();
    switch (kind) {
        case MemoEditKind::Typing:
            top.length += insertedLength;
            return {};
        case MemoEditKind::Backspace:
            // Backspace runs leftwards, so the new characters go in front. In "abc", removing "c"
            // at 2 and then "b" at 1 leaves one step at 1 with "bc".
            top.text.insert(0, removed);
            top.pos = pos;
            return std::string_view(top.text).substr(0, n);
        case MemoEditKind::Delete:
            top.text += removed;
            return std::string_view(top.text).substr(top.text.size() - n);
        case MemoEditKind::Other:
            break;
    }
    return {};
}

bool MemoUndoStack::CanMerge(MemoEditKind kind, std::int64_t pos, std::int64_t removedLength,
                             std::int64_t insertedLength) const {
    if (sealed_ || kind != lastKind_ || undo_.empty()) {
        return false;
    }
    const MemoStep& top = undo_.back();
    switch (kind) {
        case MemoEditKind::Typing:  // the next character after the ones typed
            // Only the continuing edit must remove nothing. Typing over a selection starts a step
            // that holds the selected text, and the next characters join it: a step at 5 of length
            // 1 takes one typed at 6.
            return removedLength == 0 && pos == top.pos + top.length;
        case MemoEditKind::Backspace:  // the character before the ones removed
            return insertedLength == 0 && top.length == 0 && pos + removedLength == top.pos;
        case MemoEditKind::Delete:  // the character after the ones removed, at the same place
            return insertedLength == 0 && top.length == 0 && pos == top.pos;
        case MemoEditKind::Other:
            return false;
    }
    return false;
}

MemoUndoStack::~MemoUndoStack() {
    Clear();
}

void MemoUndoStack::Clear() {
    ForgetSteps(undo_);
    ForgetSteps(redo_);
    sealed_ = true;
    wholeOpen_ = false;
}

MemoText MemoUndoStack::PrepareWhole(std::int64_t replacedBytes, std::int64_t historyBytes) {
    MemoText spare;
    // Every step that goes passes here.
    const auto keep = [&spare](MemoStep& step) {
        Wipe(step.text);
        if (step.whole && step.wholeText.Capacity() > spare.Capacity()) {
            spare = std::move(step.wholeText);
        }
    };
    for (MemoStep& step : redo_) {
        keep(step);
    }
    redo_.clear();
    // The new text alone always fits. With 100 replaced bytes, a history of 250 and older whole
    // steps of 80 each, held goes 100, 180, 260: the second older one goes.
    const std::int64_t budget = std::max(historyBytes, replacedBytes);
    std::int64_t held = replacedBytes;
    // Newest first, so the oldest steps are the ones given up. Ordinary steps do not count towards
    // held.
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) {
        if (step->whole) {
            held += step->wholeText.Capacity();
            if (held > budget) {
                std::for_each(step, undo_.rend(), keep);
                // base() points just past the step, so the erase takes it and everything older.
                // The older ones cannot stay, since their positions only fit the text this step
                // would bring back.
                undo_.erase(undo_.begin(), step.base());
                break;
            }
        }
    }
    wholeOpen_ = false;
    ReserveOneMore(undo_);
    return spare;
}

void MemoUndoStack::RecordWhole(MemoText&& replaced, MemoSelection before) {
    ForgetSteps(redo_);
    MemoStep step;
    step.selection = before;
    step.whole = true;
    step.wholeText = std::move(replaced);
    undo_.push_back(std::move(step));
    lastKind_ = MemoEditKind::Other;
    sealed_ = true;
    wholeOpen_ = true;
}

MemoStep MemoUndoStack::TakeBackWhole() {
    // Needs a step on the stack, which WholeStepOpen() tells. sealed_ stays true, so the next edit
    // cannot merge into the older step now on top.
    MemoStep step = std::move(undo_.back());
    undo_.pop_back();
    wholeOpen_ = false;
    return step;
}

void MemoUndoStack::ReserveOneMore(std::vector<MemoStep>& steps) {
    if (steps.size() == steps.capacity()) {
        // Doubling, 8 then 16 then 32, keeps reallocations rare in a long history.
        steps.reserve(std::max<std::size_t>(8, 2 * steps.capacity()));
    }
}

MemoStep& MemoUndoStack::NextUndo() {
    // The room is taken on the opposite stack, where Finish will push the inverse. undo_ itself is
    // untouched, so the reference stays good until then.
    ReserveOneMore(redo_);
    return undo_.back();
}

MemoStep& MemoUndoStack::NextRedo() {
    ReserveOneMore(undo_);
    return redo_.back();
}

MemoStep MemoUndoStack::Finish(std::vector<MemoStep>& from, std::vector<MemoStep>& to,
                               MemoStep inverse) {
    // The step now on top of from is an older one, and new typing must not run on into it.
    sealed_ = true;
    wholeOpen_ = false;
    MemoStep step = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(inverse));
    return step;
}
