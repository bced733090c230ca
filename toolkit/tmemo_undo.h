#pragma once

// The undo history of a stream box. Each step is kept as the edit that takes it back, so a step
// holds the characters its edit removed and only the length of what it inserted: the memory is
// bounded by the edits, never by the text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MemoSelection {
    std::int64_t anchor = 0;
    std::int64_t caret = 0;
    bool operator==(const MemoSelection&) const = default;
};

// Replace `length` characters at `pos` with `text`; `selection` is what was selected before the
// edit that this step takes back, for Undo to restore.
struct MemoStep {
    std::int64_t pos = 0;
    std::int64_t length = 0;
    std::string text;
    MemoSelection selection;
};

// How an edit came about; consecutive edits of the same kind that continue one another make
// one undo step (a typed word, a run of Backspace), until Seal().
enum class MemoEditKind { Typing, Backspace, Delete, Other };

class MemoUndoStack {
  public:
    // An edit was made: `removed` at `pos` was replaced by `insertedLength` characters, while
    // `before` was selected. Forgets what was undone.
    void Record(MemoEditKind kind, std::int64_t pos, std::string removed,
                std::int64_t insertedLength, MemoSelection before);
    // The next edit starts a step of its own.
    void Seal() { sealed_ = true; }
    void Clear();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The step to apply for Undo (Redo); the caller applies it and hands back its inverse with
    // PushRedo (PushUndo).
    std::optional<MemoStep> TakeUndo() { return Take(undo_); }
    std::optional<MemoStep> TakeRedo() { return Take(redo_); }
    void PushUndo(MemoStep step) { undo_.push_back(std::move(step)); }
    void PushRedo(MemoStep step) { redo_.push_back(std::move(step)); }

  private:
    bool Merge(MemoEditKind kind, std::int64_t pos, std::string& removed,
               std::int64_t insertedLength);
    std::optional<MemoStep> Take(std::vector<MemoStep>& steps);

    std::vector<MemoStep> undo_;
    std::vector<MemoStep> redo_;
    MemoEditKind lastKind_ = MemoEditKind::Other;
    bool sealed_ = true;
};
