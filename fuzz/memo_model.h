// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plain model of what a stream box does with its text: the characters in a std::string, the
// selection, the undo history as whole texts, and the clipboard as the characters it gives back.
// Written for obviousness from the box's documented behaviour, apart from its code; the memo
// fuzz target drives both and compares them after every step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Caret steps and words over a text whose line breaks are CR LF pairs; a lone CR or LF is an
// ordinary character, and words are runs of characters other than blanks and line breaks.
namespace plain_memo {
bool IsLineBreakAt(std::string_view text, std::int64_t pos);
std::int64_t Snap(std::string_view text, std::int64_t pos);  // clamped, never inside CR LF
std::int64_t PreviousCharacter(std::string_view text, std::int64_t pos);
std::int64_t NextCharacter(std::string_view text, std::int64_t pos);
std::int64_t PreviousWordStart(std::string_view text, std::int64_t pos);
std::int64_t NextWordStart(std::string_view text, std::int64_t pos);
// Bare CR and bare LF become CR LF.
std::string WithCrLf(std::string_view text);
}  // namespace plain_memo

class MemoModel {
  public:
    // How an edit came about; a run of the same kind that continues itself is one undo step.
    enum class Kind { Typing, Backspace, Delete, Other };

    struct Selection {
        std::int64_t anchor = 0;
        std::int64_t caret = 0;
        bool operator==(const Selection&) const = default;
    };

    const std::string& Text() const { return text_; }
    Selection Selected() const { return selection_; }
    std::int64_t SelStart() const;
    std::int64_t SelEnd() const;
    bool HasSelection() const { return selection_.anchor != selection_.caret; }
    std::string SelText() const;
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // A new text forgets the history; the text the box holds already changes nothing.
    void Load(std::string_view text);
    // A selection made by a command, or by a move: the next edit starts an undo step of its own.
    void Select(std::int64_t anchor, std::int64_t caret);
    // A move whose place the model does not work out (rows, mouse): taken as the box reports it.
    void Moved(Selection selection);
    // Replaces [from, to) with `with`; the caret goes after it.
    void Edit(std::int64_t from, std::int64_t to, std::string_view with, Kind kind);
    void ReplaceSelection(std::string_view with, Kind kind) {
        Edit(SelStart(), SelEnd(), with, kind);
    }
    void Undo();
    void Redo();

    // The keys and commands of the box.
    void MoveLeft(bool extend, bool word);
    void MoveRight(bool extend, bool word);
    void MoveTo(std::int64_t pos, bool extend);
    void Backspace(bool word);
    void Delete(bool word);
    void Copy();
    void Cut();
    void Paste();
    // What another program puts on the clipboard, as the box will read it.
    void SetClipboard(std::string characters) { clipboard_ = std::move(characters); }

  private:
    // One undo step: the texts and selections before its first edit and after its last.
    struct Step {
        std::string textBefore;
        Selection before;
        std::string textAfter;
        Selection after;
        Kind kind;
        std::int64_t pos;     // where its edits happen
        std::int64_t length;  // what they inserted
    };
    bool Continues(const Step& top, Kind kind, std::int64_t pos, std::int64_t removed,
                   std::int64_t inserted) const;

    std::string text_;
    Selection selection_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    Kind lastKind_ = Kind::Other;
    bool sealed_ = true;
    std::string clipboard_;
};
