// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The undo history of a stream box. Each step is kept as the edit that takes it back, so a step
// holds the characters its edit removed and only the length of what it inserted: the memory is
// bounded by the edits, never by the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/memo/document/tmemo_text.h"

struct MemoSelection {
    std::int64_t anchor = 0;
    std::int64_t caret = 0;
    bool operator==(const MemoSelection&) const = default;
};

// Replace `length` characters at `pos` with `text`; `selection` is what was selected before the
// edit that this step takes back, for Undo to restore. A whole step instead puts `wholeText` in
// place of the whole text: its buffer is swapped with the box's, so a command that replaced a
// hundred million characters is taken back (and made again) without copying them.
struct MemoStep {
    std::int64_t pos = 0;
    std::int64_t length = 0;
    std::string text;
    MemoSelection selection;
    bool whole = false;
    MemoText wholeText{};
};

// How an edit came about; consecutive edits of the same kind that continue one another make
// one undo step (a typed word, a run of Backspace), until Seal().
enum class MemoEditKind { Typing, Backspace, Delete, Other };

class MemoUndoStack {
  public:
    MemoUndoStack() = default;
    MemoUndoStack(const MemoUndoStack&) = delete;
    MemoUndoStack& operator=(const MemoUndoStack&) = delete;
    ~MemoUndoStack();  // wipes what the steps removed

    // Takes the memory that Record of such an edit will need, before the edit is made, so that
    // the edit and its step happen together or not at all.
    void Reserve(MemoEditKind kind, std::int64_t pos, std::int64_t removedLength,
                 std::int64_t insertedLength);
    // An edit was made: `removed` at `pos` was replaced by `insertedLength` characters, while
    // `before` was selected. Forgets what was undone. Allocates nothing after Reserve. Gives the
    // removed characters as the history now holds them.
    std::string_view Record(MemoEditKind kind, std::int64_t pos, std::string&& removed,
                            std::int64_t insertedLength, MemoSelection before);
    // The next edit starts a step of its own.
    void Seal() { sealed_ = true; }
    // Forgets every step, wiping what the steps removed.
    void Clear();

    // Whole steps: a command replaced the whole text, and its step keeps the replaced text's
    // buffer. Before one is recorded, PrepareWhole drops the redo steps and as many older whole
    // steps (each with every step older than it) as keep the whole steps' buffers, the new one
    // of `replacedBytes` included, within the larger of `historyBytes` and the new one alone:
    // a few short texts stay, a hundred million characters leave one. It takes room for the
    // step and gives the biggest buffer it dropped, for the new text to reuse: switching a long
    // text back and forth then touches no fresh memory.
    MemoText PrepareWhole(std::int64_t replacedBytes, std::int64_t historyBytes);
    // Allocates nothing after PrepareWhole.
    void RecordWhole(MemoText&& replaced, MemoSelection before);
    // True while the last thing recorded is a whole step, nothing undone or edited since.
    bool WholeStepOpen() const { return wholeOpen_; }
    // Takes that step off again, for a command that could not finish.
    MemoStep TakeBackWhole();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The step to apply for Undo (Redo), while it stays on the stack. Once it is applied, the
    // caller hands its inverse to FinishUndo (FinishRedo), which moves the step over without
    // allocating, and gets the step applied back.
    MemoStep& NextUndo();
    MemoStep& NextRedo();
    MemoStep FinishUndo(MemoStep inverse) { return Finish(undo_, redo_, std::move(inverse)); }
    MemoStep FinishRedo(MemoStep inverse) { return Finish(redo_, undo_, std::move(inverse)); }
    // The text of the step last moved to the redo (undo) stack.
    std::string_view LastRedoText() const { return redo_.back().text; }
    std::string_view LastUndoText() const { return undo_.back().text; }

  private:
    bool CanMerge(MemoEditKind kind, std::int64_t pos, std::int64_t removedLength,
                  std::int64_t insertedLength) const;
    static void ReserveOneMore(std::vector<MemoStep>& steps);
    MemoStep Finish(std::vector<MemoStep>& from, std::vector<MemoStep>& to, MemoStep inverse);

    std::vector<MemoStep> undo_;
    std::vector<MemoStep> redo_;
    MemoEditKind lastKind_ = MemoEditKind::Other;
    bool sealed_ = true;
    bool wholeOpen_ = false;
};
