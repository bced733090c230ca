// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The characters of a stream box: single bytes in a gap buffer, so that an edit moves only the
// characters between the previous edit and this one. Positions are 64-bit offsets from 0.
// Standard C++ only; the widget converts to Qt at its edge.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A box's text shared without a copy: it keeps the characters the box held when it was taken,
// as the box writes no more into that memory (it copies its text first). The last of them to
// let go wipes the memory.
class SharedText {
  public:
    SharedText() = default;
    std::string_view View() const { return {data_.get(), size_}; }

  private:
    friend class MemoText;
    SharedText(std::shared_ptr<char[]> data, std::size_t size)
        : data_(std::move(data)), size_(size) {}

    std::shared_ptr<char[]> data_;
    std::size_t size_ = 0;
};

class MemoText {
  public:
    MemoText() = default;
    // Moving hands the buffer over and leaves the source empty: a command's replaced text moves
    // into the undo history without a copy.
    MemoText(MemoText&& other) noexcept { Swap(other); }
    // A box may hold a key: its buffer is wiped before it goes back to the allocator (by the
    // last holder of a shared one).
    ~MemoText() = default;
    MemoText& operator=(MemoText&& other) noexcept {
        MemoText taken(std::move(other));
        Swap(taken);
        return *this;
    }
    void Swap(MemoText& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        std::swap(size_, other.size_);
        std::swap(gapStart_, other.gapStart_);
        std::swap(gapEnd_, other.gapEnd_);
        std::swap(sharedUpTo_, other.sharedUpTo_);
    }

    // What the Find functions return when the character is not there.
    static constexpr std::int64_t kNotFound = -1;

    std::int64_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    char At(std::int64_t pos) const {
        return pos < gapStart_ ? data_[pos] : data_[pos + (gapEnd_ - gapStart_)];
    }

    // Replaces the whole text; the gap starts at the end with room to type. A text that fits the
    // buffer needs no new memory; with mayShrink, a buffer much bigger than needed is given back
    // when a smaller one can be had. When memory runs out, the text stays as it was. Whatever of
    // the old text the new one does not overwrite is wiped.
    void Assign(std::string_view text, bool mayShrink = true);
    // Assign for a text written in place: `write` gets the buffer and writes the `size`
    // characters at its start, so that a text made for the box is written once.
    void AssignWritten(std::int64_t size, bool mayShrink, const std::function<void(char*)>& write);
    // Replaces the `count` characters at `pos` with `with`; all or nothing, like Assign. Taking
    // an edit back (`with` the removed characters, over the inserted ones) needs no new memory.
    void Replace(std::int64_t pos, std::int64_t count, std::string_view with);
    // Replace for a text written in place: the `length` bytes at the returned address (nullptr
    // for none) are the new characters, and the caller writes them at once.
    char* MakeRoom(std::int64_t pos, std::int64_t count, std::int64_t length);

    bool Equals(std::string_view text) const;
    std::string Copy(std::int64_t pos, std::int64_t count) const;
    // The `count` characters at `pos` when they lie on one side of the gap, else nullptr.
    const char* Run(std::int64_t pos, std::int64_t count) const {
        if (pos + count <= gapStart_) {
            return data_.get() + pos;
        }
        return pos >= gapStart_ && pos + count <= size_ ? data_.get() + pos + (gapEnd_ - gapStart_)
                                                        : nullptr;
    }
    // The whole text as one run: the gap moves to the end.
    std::string_view View();
    // The whole text shared without a copy (the gap moves to the end). Until every share is
    // gone, an edit within the characters shared copies the text into memory of its own first
    // (typing after them does not), and a new whole text takes new memory.
    SharedText Share();
    // The characters of [from, to) as the two runs before and after the gap (either may be empty).
    std::pair<std::string_view, std::string_view> Spans(std::int64_t from, std::int64_t to) const;

    // The first (last) occurrence of c in [from, to), or kNotFound.
    std::int64_t Find(char c, std::int64_t from, std::int64_t to) const;
    std::int64_t FindLast(char c, std::int64_t from, std::int64_t to) const;

    // Line breaks are the pair CR LF; a lone CR or LF is an ordinary character.
    bool IsLineBreakAt(std::int64_t pos) const {
        return pos >= 0 && pos + 1 < size_ && At(pos) == '\r' && At(pos + 1) == '\n';
    }
    // Where the line holding pos ends (the CR of its line break, or the end of the text), and
    // where it starts (just after the previous line break, or 0).
    std::int64_t LineEnd(std::int64_t pos) const;
    std::int64_t LineStart(std::int64_t pos) const;

    // Bytes held, gap included.
    std::int64_t Capacity() const { return capacity_; }

  private:
    void MoveGap(std::int64_t pos);
    bool Shared() const { return data_ && data_.use_count() > 1; }
    // Whether moving the gap to pos would write into characters that a share still reads.
    bool TouchesShared(std::int64_t pos) const {
        return Shared() && std::min(pos, gapStart_) < sharedUpTo_;
    }
    // Room for `gap` characters in the gap; with `own`, in memory of its own, even if there is.
    void Reserve(std::int64_t gap, bool own = false);
    // Takes `data` of `capacity` bytes as the buffer, the old one wiped unless shared.
    void TakeBuffer(std::unique_ptr<char[]> data, std::int64_t capacity);

    std::shared_ptr<char[]> data_;  // wipes its bytes when the last holder lets go
    std::int64_t capacity_ = 0;
    std::int64_t size_ = 0;
    std::int64_t gapStart_ = 0;
    std::int64_t gapEnd_ = 0;
    std::int64_t sharedUpTo_ = 0;  // the characters [0, sharedUpTo_) may be shared
};

// The last occurrence of c in s, or npos. Wrapping a row looks for its last blank, which a plain
// backward loop finds several times slower than glibc's memrchr.
std::size_t LastOf(std::string_view s, char c);

// Caret steps over the text: a CR LF pair counts as one character, and no caret ever stands
// between its CR and its LF.
std::int64_t NextCharacter(const MemoText& text, std::int64_t pos);
std::int64_t PreviousCharacter(const MemoText& text, std::int64_t pos);
// A position inside a CR LF pair moves to its CR; others are clamped to [0, size].
std::int64_t SnapToCharacter(const MemoText& text, std::int64_t pos);

// Words are runs of characters other than blanks and line breaks.
// Ctrl+Right: past the rest of this word and the blanks after it; from a line end, to the next
// line's start. Ctrl+Left: back to the start of this or the previous word; from a line start,
// to the previous line's end.
std::int64_t NextWordStart(const MemoText& text, std::int64_t pos);
std::int64_t PreviousWordStart(const MemoText& text, std::int64_t pos);
// The word (or run of blanks) at pos, as [first, second); at a line end, the one before it.
std::pair<std::int64_t, std::int64_t> WordAt(const MemoText& text, std::int64_t pos);
