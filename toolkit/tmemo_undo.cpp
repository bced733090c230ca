/*
 * Decides for each edit whether it extends the newest undo step or starts another. That rests on
 * the seal and the kind of the previous edit, which Record sets last, after Merge has read them. A
 * step taken for Undo or Redo is on neither stack until the caller pushes its inverse.
 */
#include "toolkit/tmemo_undo.h"

void MemoUndoStack::Record(MemoEditKind kind, std::int64_t pos, std::string removed,
                           std::int64_t insertedLength, MemoSelection before) {
    // Redo steps hold positions in the text as it was before this edit, so they no longer fit.
    redo_.clear();
    if (!Merge(kind, pos, removed, insertedLength)) {
        undo_.push_back({pos, insertedLength, std::move(removed), before});
    }
    lastKind_ = kind;
    sealed_ = kind == MemoEditKind::Other;
}

bool MemoUndoStack::Merge(MemoEditKind kind, std::int64_t pos, std::string& removed,
                          std::int64_t insertedLength) {
    if (sealed_ || kind != lastKind_ || undo_.empty()) {
        return false;
    }
    MemoStep& top = undo_.back();
    switch (kind) {
        case MemoEditKind::Typing:  // the next character after the ones typed
            if (!removed.empty() || pos != top.pos + top.length) {
                return false;
            }
            top.length += insertedLength;
            return true;
        case MemoEditKind::Backspace:  // the character before the ones removed
            if (insertedLength != 0 || top.length != 0 ||
                pos + static_cast<std::int64_t>(removed.size()) != top.pos) {
                return false;
            }
            // In "abc", removing "c" at 2 and then "b" at 1 (1 + 1 == 2) gives "bc" at 1.
            top.text.insert(0, removed);
            top.pos = pos;
            return true;
        case MemoEditKind::Delete:  // the character after the ones removed, at the same place
            if (insertedLength != 0 || top.length != 0 || pos != top.pos) {
                return false;
            }
            top.text += removed;
            return true;
        case MemoEditKind::Other:
            return false;
    }
    return false;
}

void MemoUndoStack::Clear() {
    undo_.clear();
    redo_.clear();
    sealed_ = true;
}

std::optional<MemoStep> MemoUndoStack::Take(std::vector<MemoStep>& steps) {
    // Keeps the next edit from merging into whichever step is now on top.
    sealed_ = true;
    if (steps.empty()) {
        return std::nullopt;
    }
    MemoStep step = std::move(steps.back());
    steps.pop_back();
    return step;
}
