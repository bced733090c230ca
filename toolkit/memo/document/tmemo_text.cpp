// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/document/tmemo_text.h"

#include "common/stream_memory.h"
#include "common/wipe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Room kept free after a load or a growth: enough for typing, small against the text.
std::int64_t SpareRoom(std::int64_t size) {
    // The two terms meet at 65536 characters: below that the 4096 floor wins, above it the
    // sixteenth does, so 160000 characters get 10000 spare.
    return std::max<std::int64_t>(4096, size / 16);
}

bool IsBlank(char c) {
    return c == ' ';
}

}  // namespace

// Replaces only the buffer, its capacity and the shared mark. size_, gapStart_ and gapEnd_ still
// describe the old layout on return, so each caller sets those that changed right after the call.
// Everything still needed from the old buffer must be copied out before, as this may free it.
void MemoText::TakeBuffer(std::unique_ptr<char[]> data, std::int64_t capacity) {
    // Wiped by whoever lets go of it last: this text, or a share of it; a large one beside the
    // step that let go of it.
    const auto size = static_cast<std::size_t>(capacity);
    // If the shared_ptr cannot allocate its control block, it runs the deleter on the new bytes
    // and throws. data_ is assigned only after that succeeded, so the old buffer and its capacity
    // are still in place then.
    data_ = std::shared_ptr<char[]>(data.release(), [size](char* bytes) {
        // The deleter is handed only the address, so it carries the byte count to wipe with it.
        WipeAndFree(bytes, size, [](char* wiped) { delete[] wiped; });
    });
    capacity_ = capacity;
    sharedUpTo_ = 0;
}

void MemoText::Assign(std::string_view text, bool mayShrink) {
    AssignWritten(static_cast<std::int64_t>(text.size()), mayShrink,
                  [text](char* out) { std::copy(text.begin(), text.end(), out); });
}

// Writes into the present buffer where it can. A new one is taken when the text does not fit or a
// share still reads the old bytes, or, with mayShrink, when the old one is more than twice the
// size wanted. An empty text in a box without a buffer calls `write` with a null pointer and
// nothing to write.
void MemoText::AssignWritten(std::int64_t size, bool mayShrink,
                             const std::function<void(char*)>& write) {
    const std::int64_t capacity = size + SpareRoom(size);
    if (size > capacity_ || Shared()) {
        // The only allocation that may fail; the text is untouched until it succeeded.
        auto data = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
        AdviseHugePages(data.get(), static_cast<std::size_t>(capacity));
        TakeBuffer(std::move(data), capacity);
        // The new buffer holds no old text, so with these at 0 the wiping below finds nothing to
        // do.
        size_ = gapStart_ = gapEnd_ = 0;
    } else if (mayShrink && capacity_ > 2 * capacity) {
        // Giving memory back is a saving, not a need: without a smaller buffer, keep this one.
        if (char* smaller = new (std::nothrow) char[static_cast<std::size_t>(capacity)]) {
            try {
                TakeBuffer(std::unique_ptr<char[]>(smaller), capacity);
                size_ = gapStart_ = gapEnd_ = 0;
            } catch (const std::bad_alloc&) {
                // TakeBuffer gave it back.
            }
        }
    }
    const std::int64_t oldGapStart = gapStart_;
    const std::int64_t oldGapEnd = gapEnd_;
    // The old text lies in [0, oldGapStart) and [oldGapEnd, oldEnd). With a gap of [5, 8), oldEnd
    // 10 and a new size of 3, the bytes [3, 5) and [8, 10) are wiped; with a new size of 9, only
    // [9, 10).
    const std::int64_t oldEnd = gapEnd_ + (size_ - gapStart_);
    write(data_.get());
    // The old text's bytes beyond the new one's end, before and after the old gap (after the
    // writing, as the new text may come from them).
    if (size < oldGapStart) {
        Wipe(data_.get() + size, static_cast<std::size_t>(oldGapStart - size));
    }
    const std::int64_t tail = std::max(oldGapEnd, size);
    if (oldEnd > tail) {
        Wipe(data_.get() + tail, static_cast<std::size_t>(oldEnd - tail));
    }
    size_ = size;
    gapStart_ = size;
    gapEnd_ = capacity_;
}

void MemoText::Replace(std::int64_t pos, std::int64_t count, std::string_view with) {
    if (char* room = MakeRoom(pos, count, static_cast<std::int64_t>(with.size()))) {
        // Reached only with something to copy: for an empty `with` MakeRoom returns nullptr.
        std::memcpy(room, with.data(), with.size());
    }
}

// Moves the gap to pos, lets it swallow the removed characters, then takes the new ones from its
// front. With "abcdef" in 10 bytes and the gap at [6, 10), MakeRoom(2, 3, 1) moves the gap to [2,
// 6), widens it to [2, 9) and returns the address of byte 2, leaving the gap at [3, 9) and the
// size at 4.
char* MemoText::MakeRoom(std::int64_t pos, std::int64_t count, std::int64_t length) {
    // The room first, so that running out of memory leaves the text as it was.
    if (TouchesShared(pos)) {
        // Into memory of its own, with only the characters that stay copied: replacing the whole
        // text copies nothing.
        const std::int64_t kept = size_ - count;
        const std::int64_t capacity = kept + length + SpareRoom(kept + length);
        auto data = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
        AdviseHugePages(data.get(), static_cast<std::size_t>(capacity));
        const std::int64_t after = size_ - pos - count;
        // These views point into the old buffer, so both copies have to be finished before
        // TakeBuffer lets go of it.
        const auto [head, headRest] = Spans(0, pos);
        const auto [tail, tailRest] = Spans(pos + count, size_);
        char* out = std::copy(head.begin(), head.end(), data.get());
        std::copy(headRest.begin(), headRest.end(), out);
        out = std::copy(tail.begin(), tail.end(), data.get() + capacity - after);
        std::copy(tailRest.begin(), tailRest.end(), out);
        TakeBuffer(std::move(data), capacity);
        size_ = kept;
        gapStart_ = pos;
        gapEnd_ = capacity - after;
        // The removed characters were never copied, so the shared steps below must not take them
        // off again; MoveGap finds the gap already at pos.
        count = 0;
    } else {
        // Removed characters become gap, so only the excess is needed. When the edit does not
        // lengthen the text, the argument is zero or negative and nothing is allocated.
        Reserve(length - count);
    }
    MoveGap(pos);
    gapEnd_ += count;
    size_ -= count;
    if (length == 0) {
        return nullptr;
    }
    char* room = data_.get() + gapStart_;
    gapStart_ += length;
    size_ += length;
    return room;
}

void MemoText::MoveGap(std::int64_t pos) {
    char* data = data_.get();
    if (pos < gapStart_) {
        const std::int64_t n = gapStart_ - pos;
        // memmove, as source and target overlap whenever more characters move than the gap is
        // wide.
        std::memmove(data + gapEnd_ - n, data + pos, static_cast<std::size_t>(n));
        gapStart_ -= n;
        gapEnd_ -= n;
    } else if (pos > gapStart_) {
        const std::int64_t n = pos - gapStart_;
        std::memmove(data + gapStart_, data + gapEnd_, static_cast<std::size_t>(n));
        gapStart_ += n;
        gapEnd_ += n;
    }
}

void MemoText::Reserve(std::int64_t gap, bool own) {
    if (gapEnd_ - gapStart_ >= gap && !own) {
        return;
    }
    const std::int64_t capacity = size_ + gap + SpareRoom(size_ + gap);
    auto data = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
    AdviseHugePages(data.get(), static_cast<std::size_t>(capacity));
    // The characters after the gap sit at the very end of the buffer, in the old one as in the
    // new, so the added room all falls into the gap. gapStart_ stays valid.
    const std::int64_t after = capacity_ - gapEnd_;
    if (data_) {
        std::memcpy(data.get(), data_.get(), static_cast<std::size_t>(gapStart_));
        std::memcpy(data.get() + capacity - after, data_.get() + gapEnd_,
                    static_cast<std::size_t>(after));
    }
    TakeBuffer(std::move(data), capacity);
    gapEnd_ = capacity - after;
}

bool MemoText::Equals(std::string_view text) const {
    if (static_cast<std::int64_t>(text.size()) != size_) {
        return false;
    }
    const auto [before, after] = Spans(0, size_);
    // The equal sizes checked above keep both substr calls within `text`.
    return text.substr(0, before.size()) == before && text.substr(before.size()) == after;
}

std::string MemoText::Copy(std::int64_t pos, std::int64_t count) const {
    const auto [before, after] = Spans(pos, pos + count);
    std::string out;
    out.reserve(static_cast<std::size_t>(count));
    out.append(before);
    out.append(after);
    return out;
}

std::string_view MemoText::View() {
    // With the gap already at the end and no share reaching past it, this is false, so repeated
    // calls copy nothing.
    if (TouchesShared(size_)) {
        Reserve(0, true);  // shared characters never move: into memory of its own first
    }
    MoveGap(size_);
    return {data_.get(), static_cast<std::size_t>(size_)};
}

SharedText MemoText::Share() {
    View();
    // While an older share lives, its characters must stay covered, so the mark may not drop.
    // Without one, the old mark is stale and is replaced.
    sharedUpTo_ = Shared() ? std::max(sharedUpTo_, size_) : size_;
    return {data_, static_cast<std::size_t>(size_)};
}

// With "abcdef" and the gap at [2, 6), Spans(1, 4) gives "b" from byte 1 and "cd" from byte 6. A
// run without characters is a default view, whose data is null.
std::pair<std::string_view, std::string_view> MemoText::Spans(std::int64_t from,
                                                              std::int64_t to) const {
    const char* data = data_.get();
    std::string_view before;
    std::string_view after;
    if (from < gapStart_) {
        before = {data + from, static_cast<std::size_t>(std::min(to, gapStart_) - from)};
    }
    if (to > gapStart_) {
        const std::int64_t start = std::max(from, gapStart_);
        after = {data + gapEnd_ + (start - gapStart_), static_cast<std::size_t>(to - start)};
    }
    return {before, after};
}

std::int64_t MemoText::Find(char c, std::int64_t from, std::int64_t to) const {
    if (from >= to) {
        return kNotFound;
    }
    const auto [before, after] = Spans(from, to);
    if (const auto i = before.find(c); i != std::string_view::npos) {
        return from + static_cast<std::int64_t>(i);
    }
    if (const auto i = after.find(c); i != std::string_view::npos) {
        // The second run ends at `to`, so its start is counted back from there: finding 'd' in [1,
        // 4) of "abcdef" with runs "b" and "cd" gives 4 - 2 + 1 = 3.
        return to - static_cast<std::int64_t>(after.size()) + static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

std::int64_t MemoText::FindLast(char c, std::int64_t from, std::int64_t to) const {
    if (from >= to) {
        return kNotFound;
    }
    const auto [before, after] = Spans(from, to);
    // The run after the gap holds the later positions, so it is searched first.
    if (const auto i = LastOf(after, c); i != std::string_view::npos) {
        return to - static_cast<std::int64_t>(after.size()) + static_cast<std::int64_t>(i);
    }
    if (const auto i = LastOf(before, c); i != std::string_view::npos) {
        return from + static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

std::size_t LastOf(std::string_view s, char c) {
    // An empty view may have a null address, which is kept away from memrchr.
    const void* at = s.empty() ? nullptr : ::memrchr(s.data(), c, s.size());
    return at == nullptr ? std::string_view::npos
                         : static_cast<std::size_t>(static_cast<const char*>(at) - s.data());
}

std::int64_t MemoText::LineEnd(std::int64_t pos) const {
    // Starts at pos + 1, so that a pos on a CR finds its own LF and is itself the line's end. In
    // "ab", CR, LF, "cd", LineEnd(0) is 2. A lone LF is passed over.
    for (std::int64_t lf = Find('\n', pos + 1, size_); lf != kNotFound;
         lf = Find('\n', lf + 1, size_)) {
        if (At(lf - 1) == '\r') {
            return lf - 1;
        }
    }
    return size_;
}

std::int64_t MemoText::LineStart(std::int64_t pos) const {
    // An LF at 0 has no character before it, hence the search from 1, which also keeps At(lf - 1)
    // in range.
    for (std::int64_t lf = FindLast('\n', 1, pos); lf != kNotFound; lf = FindLast('\n', 1, lf)) {
        if (At(lf - 1) == '\r') {
            return lf + 1;
        }
    }
    return 0;
}

std::int64_t NextCharacter(const MemoText& text, std::int64_t pos) {
    if (pos >= text.Size()) {
        return text.Size();
    }
    return text.IsLineBreakAt(pos) ? pos + 2 : pos + 1;
}

std::int64_t PreviousCharacter(const MemoText& text, std::int64_t pos) {
    if (pos <= 0) {
        return 0;
    }
    // For pos 1 this asks about -1, which IsLineBreakAt answers with false.
    return text.IsLineBreakAt(pos - 2) ? pos - 2 : pos - 1;
}

std::int64_t SnapToCharacter(const MemoText& text, std::int64_t pos) {
    pos = std::clamp<std::int64_t>(pos, 0, text.Size());
    return text.IsLineBreakAt(pos - 1) ? pos - 1 : pos;
}

namespace {

// The first blank in [pos, end), or end.
std::int64_t WordEnd(const MemoText& text, std::int64_t pos, std::int64_t end) {
    const std::int64_t blank = text.Find(' ', pos, end);
    return blank == MemoText::kNotFound ? end : blank;
}

// Just after the last blank in [start, pos), or start.
std::int64_t WordStart(const MemoText& text, std::int64_t start, std::int64_t pos) {
    const std::int64_t blank = text.FindLast(' ', start, pos);
    return blank == MemoText::kNotFound ? start : blank + 1;
}

}  // namespace

std::int64_t NextWordStart(const MemoText& text, std::int64_t pos) {
    if (pos >= text.Size()) {
        return text.Size();
    }
    if (text.IsLineBreakAt(pos)) {
        return pos + 2;
    }
    const std::int64_t end = text.LineEnd(pos);
    if (!IsBlank(text.At(pos))) {
        pos = WordEnd(text, pos, end);
    }
    // Stops at the line's end, so blanks that end a line lead to its line break and not to the
    // next line. In "ab  cd", 0 goes to 4.
    while (pos < end && IsBlank(text.At(pos))) {
        ++pos;
    }
    return pos;
}

std::int64_t PreviousWordStart(const MemoText& text, std::int64_t pos) {
    if (pos <= 0) {
        return 0;
    }
    if (text.IsLineBreakAt(pos - 2)) {
        return pos - 2;
    }
    const std::int64_t start = text.LineStart(pos);
    // Skipping the blanks first brings pos to the end of the previous word, so in "ab  cd" 4 goes
    // to 2 and then to 0. When only blanks precede, pos reaches the line's start and WordStart
    // returns that.
    while (pos > start && IsBlank(text.At(pos - 1))) {
        --pos;
    }
    return WordStart(text, start, pos);
}

std::pair<std::int64_t, std::int64_t> WordAt(const MemoText& text, std::int64_t pos) {
    const std::int64_t start = text.LineStart(pos);
    const std::int64_t end = text.LineEnd(pos);
    if (pos == end) {
        if (pos == start) {
            return {pos, pos};
        }
        // The line is not empty here, so pos - 1 is still in it. If that character is a blank, the
        // result is the run of blanks that ends the line.
        --pos;  // at a line end: the word before it
    }
    if (IsBlank(text.At(pos))) {
        std::int64_t first = pos;
        std::int64_t last = pos + 1;
        while (first > start && IsBlank(text.At(first - 1))) {
            --first;
        }
        while (last < end && IsBlank(text.At(last))) {
            ++last;
        }
        return {first, last};
    }
    return {WordStart(text, start, pos), WordEnd(text, pos, end)};
}
