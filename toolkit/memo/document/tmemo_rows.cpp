// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/document/tmemo_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>

#include "common/stream_memory.h"
#include "engine/levels/text_loops.h"
#include "toolkit/memo/document/tmemo_text.h"

namespace {

// A text not yet in a box, read with the few calls the scanner makes of a MemoText.
class FlatText {
  public:
    explicit FlatText(std::string_view text) : text_(text) {}
    std::int64_t Size() const { return static_cast<std::int64_t>(text_.size()); }
    std::int64_t Find(char c, std::int64_t from, std::int64_t to) const {
        if (from >= to) {
            return MemoText::kNotFound;
        }
        const auto i =
            text_.substr(0, static_cast<std::size_t>(to)).find(c, static_cast<std::size_t>(from));
        return i == std::string_view::npos ? MemoText::kNotFound : static_cast<std::int64_t>(i);
    }
    std::int64_t FindLast(char c, std::int64_t from, std::int64_t to) const {
        if (from >= to) {
            return MemoText::kNotFound;
        }
        const auto i = LastOf(
            text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)), c);
        return i == std::string_view::npos ? MemoText::kNotFound
                                           : from + static_cast<std::int64_t>(i);
    }
    const char* Run(std::int64_t pos, std::int64_t count) const {
        return pos + count <= Size() ? text_.data() + pos : nullptr;
    }
    char At(std::int64_t pos) const { return text_[static_cast<std::size_t>(pos)]; }

  private:
    std::string_view text_;
};

// A text that is written while it is read: each read first has the characters it reads written,
// at least a piece at a time.
class WrittenText {
  public:
    WrittenText(const char* data, std::int64_t size, const MemoRows::WrittenUpTo& reach)
        : flat_(std::string_view(data, static_cast<std::size_t>(size))), reach_(reach) {}
    std::int64_t Size() const { return flat_.Size(); }
    std::int64_t Find(char c, std::int64_t from, std::int64_t to) const {
        Reach(to);
        return flat_.Find(c, from, to);
    }
    std::int64_t FindLast(char c, std::int64_t from, std::int64_t to) const {
        Reach(to);
        return flat_.FindLast(c, from, to);
    }
    const char* Run(std::int64_t pos, std::int64_t count) const {
        if (pos + count > Size()) {
            return nullptr;
        }
        Reach(pos + count);
        return flat_.Run(pos, count);
    }
    char At(std::int64_t pos) const {
        Reach(pos + 1);
        return flat_.At(pos);
    }

  private:
    // Small pieces would cost a call each; big ones would leave the cache before they are read.
    static constexpr std::int64_t kPiece = 64 * 1024;

    void Reach(std::int64_t to) const {
        if (to > written_) {
            written_ = reach_(std::min(Size(), std::max(to, written_ + kPiece)));
        }
    }

    FlatText flat_;
    const MemoRows::WrittenUpTo& reach_;
    mutable std::int64_t written_ = 0;
};

// Walks the rows of a text from a known row start, giving the start of each following row.
template <typename Text>
class RowScanner {
  public:
    RowScanner(const Text& text, int columns, std::int64_t rowStart)
        : text_(text), columns_(columns), rowStart_(rowStart) {
        FindLineEnd(rowStart);
    }

    // The start of the next row; false at the end of the text.
    bool Next(std::int64_t& start) {
        while (!lineEndFound_ && lineEnd_ - rowStart_ <= columns_) {
            FindLineEnd(lineEnd_);
        }
        if (lineEnd_ - rowStart_ <= columns_) {
            if (lineEnd_ == text_.Size()) {
                return false;
            }
            rowStart_ = lineEnd_ + 2;
            FindLineEnd(rowStart_);
        } else {
            rowStart_ = WrapAfter(rowStart_);
        }
        start = rowStart_;
        return true;
    }

  private:
    // Looks for the end of the line from `from` on (the CR of its line break, or the end of the
    // text), a window of characters at a time: a long line is then searched while the rows are
    // laid out, in memory the row search reads next, rather than in a pass of its own over the
    // whole text. Until it is found, lineEnd_ is where the search stopped.
    void FindLineEnd(std::int64_t from) {
        constexpr std::int64_t kWindow = 256 * 1024;
        const std::int64_t size = text_.Size();
        const std::int64_t to = size - from > kWindow ? from + kWindow : size;
        lineEnd_ = to;
        lineEndFound_ = to == size;
        for (std::int64_t cr = text_.Find('\r', from, to); cr != MemoText::kNotFound;
             cr = text_.Find('\r', cr + 1, to)) {
            if (cr + 1 < size && text_.At(cr + 1) == '\n') {
                lineEnd_ = cr;
                lineEndFound_ = true;
                break;
            }
        }
        nextBlank_ = -1;  // looked for up to the old end only
    }

    // Where a row that starts at r and does not fit ends: after its last blank that fits, else
    // after `columns` characters. The next blank of the line is remembered, so that a long run
    // without blanks costs one search, not one per row.
    std::int64_t WrapAfter(std::int64_t r) {
        const std::int64_t limit = r + columns_;
        if (nextBlank_ < r) {
            // A row of groups of five has its last blank among its last six characters: looked
            // for backwards from the row's end, it costs a few reads, not a scan of the row.
            for (std::int64_t p = limit - 1; p >= std::max(r, limit - kNearEnd); --p) {
                if (text_.At(p) == ' ') {
                    return p + 1;
                }
            }
            // A text with blanks every few characters finds each row's last blank in the row's
            // bits, without the two searches below.
            if (std::uint64_t blanks = 0; columns_ <= 64 && BlanksAt(r, blanks)) {
                blanks &= ~std::uint64_t{0} >> (64 - columns_);
                if (blanks != 0) {
                    return r + 64 - std::countl_zero(blanks);
                }
            }
            nextBlank_ = text_.Find(' ', r, lineEnd_);
            if (nextBlank_ == MemoText::kNotFound) {
                nextBlank_ = lineEnd_;
            }
        }
        if (nextBlank_ >= limit) {
            return limit;
        }
        return text_.FindLast(' ', nextBlank_, limit) + 1;
    }

    // Bit k of `bits` tells whether character r + k is a blank, for the 64 characters at r;
    // false when they do not lie on one side of the box's gap. The blanks are found for up to
    // 4096 characters in one pass, so that each row is a few bit operations rather than a
    // search whose start waits on the row before.
    bool BlanksAt(std::int64_t r, std::uint64_t& bits) {
        if (r < blankBase_ || r + 64 > blankBase_ + 64 * blankWordCount_) {
            std::int64_t words = static_cast<std::int64_t>(blankWords_.size());
            const char* run = nullptr;
            while (words > 0 && (run = text_.Run(r, 64 * words)) == nullptr) {
                words /= 2;
            }
            if (run == nullptr) {
                return false;
            }
            const kernels::BlankLanesKernel blankLanes = kernels::ActiveText().blankLanes;
            for (std::int64_t i = 0; i < words; ++i) {
                blankWords_[static_cast<std::size_t>(i)] = blankLanes(run + 64 * i);
            }
            blankBase_ = r;
            blankWordCount_ = words;
        }
        const auto offset = static_cast<std::size_t>(r - blankBase_);
        const std::size_t word = offset / 64;
        const std::size_t shift = offset % 64;
        bits = shift == 0 ? blankWords_[word]
                          : blankWords_[word] >> shift | blankWords_[word + 1] << (64 - shift);
        return true;
    }

    // How far back from a row's end its last blank is looked for one character at a time.
    static constexpr std::int64_t kNearEnd = 8;

    const Text& text_;
    const std::int64_t columns_;
    std::int64_t rowStart_;
    std::int64_t lineEnd_ = 0;
    bool lineEndFound_ = false;
    std::int64_t nextBlank_ = -1;
    // The blanks of blankWordCount_ * 64 characters from blankBase_ on, as the level's blank lanes
    // give them.
    std::array<std::uint64_t, 64> blankWords_;
    std::int64_t blankBase_ = 0;
    std::int64_t blankWordCount_ = 0;
};

template <typename Text>
std::int64_t CountRows(const Text& text, int columns) {
    std::int64_t count = 1;
    RowScanner scanner(text, std::max(1, columns), 0);
    for (std::int64_t start = 0; scanner.Next(start);) {
        ++count;
    }
    return count;
}

}  // namespace

std::int64_t MemoRows::CountFor(std::string_view text, int columns) {
    return CountRows(FlatText(text), columns);
}

void MemoRows::ForEach(std::string_view text, int columns,
                       const std::function<bool(std::int64_t start, std::int64_t end)>& row) {
    const FlatText flat(text);
    RowScanner scanner(flat, std::max(1, columns), 0);
    std::int64_t start = 0;
    for (std::int64_t next = 0; scanner.Next(next); start = next) {
        const bool lineBreak =
            next - 2 >= start && text.substr(static_cast<std::size_t>(next - 2), 2) == "\r\n";
        if (!row(start, lineBreak ? next - 2 : next)) {
            return;
        }
    }
    row(start, flat.Size());
}

void MemoRows::Reserve(std::int64_t count) {
    if (static_cast<std::size_t>(count) <= starts_.capacity()) {
        return;
    }
    // A new buffer with the rows copied over, so that the box keeps its rows if this fails.
    std::vector<std::int64_t> starts;
    starts.reserve(static_cast<std::size_t>(count));
    AdviseHugePages(reinterpret_cast<char*>(starts.data()), starts.capacity() * sizeof(starts[0]));
    starts.assign(starts_.begin(), starts_.end());
    starts_.swap(starts);
}

namespace {

// Room for the rows of a text of `size` characters at `columns`, enough for a stream and for one
// in groups of five, so that laying them out takes one pass and no growth. Memory reserved but
// never written costs nothing but address space.
std::size_t EstimatedRows(std::int64_t size, int columns) {
    const int perRow = columns > 10 ? columns - 5 : std::max(1, columns / 2);
    return static_cast<std::size_t>(size / perRow + 64);
}

// Lays `text` out into `rows`, reusing their memory where it is big enough.
template <typename Text>
void LayOutInto(const Text& text, int columns, bool mayShrink, std::vector<std::int64_t>& rows) {
    const std::size_t estimate = EstimatedRows(text.Size(), columns);
    if (rows.capacity() < estimate || (mayShrink && rows.capacity() > 2 * estimate + 4096)) {
        // Taken before the old ones go, so that running out of memory keeps them for the
        // text they may have to lay out again.
        std::vector<std::int64_t> fresh;
        fresh.reserve(estimate);
        AdviseHugePages(reinterpret_cast<char*>(fresh.data()), fresh.capacity() * sizeof(fresh[0]));
        rows.swap(fresh);
    }
    rows.clear();
    rows.push_back(0);
    RowScanner scanner(text, columns, 0);
    for (std::int64_t start = 0; scanner.Next(start);) {
        rows.push_back(start);
    }
    const std::size_t needed = std::max(rows.size(), estimate);
    if (mayShrink && rows.capacity() > 2 * needed + 4096) {
        // Grown far past the estimate (rows much shorter than the columns) and then some.
        try {
            std::vector<std::int64_t> smaller;
            smaller.reserve(needed);
            smaller.assign(rows.begin(), rows.end());
            rows.swap(smaller);
        } catch (const std::bad_alloc&) {
            // Only a saving: the rows go on in the bigger buffer.
        }
    }
}

}  // namespace

void MemoRows::LayOut(std::string_view text, int columns, bool mayShrink) {
    laidOutColumns_ = std::max(1, columns);
    inPlace_ = false;
    try {
        LayOutInto(FlatText(text), laidOutColumns_, mayShrink, laidOut_);
        return;
    } catch (const std::bad_alloc&) {
    }
    // Memory is short: no rows aside. The box's own rows get room for the new text's, and are
    // laid out again once it is in.
    std::vector<std::int64_t>().swap(laidOut_);
    Reserve(CountRows(FlatText(text), laidOutColumns_));
    inPlace_ = true;
}

void MemoRows::LayOutWritten(const char* data, std::int64_t size, int columns, bool mayShrink,
                             const WrittenUpTo& reach) {
    laidOutColumns_ = std::max(1, columns);
    inPlace_ = false;
    LayOutInto(WrittenText(data, size, reach), laidOutColumns_, mayShrink, laidOut_);
}

void MemoRows::TakeLaidOut() noexcept {
    columns_ = laidOutColumns_;
    if (inPlace_) {
        inPlace_ = false;
        LayOutInPlace();
    } else {
        starts_.swap(laidOut_);
    }
}

void MemoRows::Rebuild(int columns, bool mayShrink) {
    laidOutColumns_ = std::max(1, columns);
    inPlace_ = false;
    try {
        LayOutInto(*text_, laidOutColumns_, mayShrink, laidOut_);
    } catch (const std::bad_alloc&) {
        std::vector<std::int64_t>().swap(laidOut_);
        Reserve(CountRows(*text_, laidOutColumns_));
        inPlace_ = true;
    }
    TakeLaidOut();
}

void MemoRows::LayOutInPlace() noexcept {
    // Within the room reserved for them: nothing allocates.
    starts_.clear();
    starts_.push_back(0);
    RowScanner scanner(*text_, columns_, 0);
    for (std::int64_t start = 0; scanner.Next(start);) {
        starts_.push_back(start);
    }
}

void MemoRows::Update(std::int64_t pos, std::int64_t removed, std::int64_t inserted) {
    const std::int64_t delta = inserted - removed;
    const std::int64_t oldEditEnd = pos + removed;
    const std::int64_t newEditEnd = pos + inserted;
    // A row that starts more than a row's width before the edit (and before a CR that the edit
    // may pair with an LF) looks at none of the edited characters: it stays as it was.
    const auto first =
        static_cast<std::size_t>(RowOf(std::max<std::int64_t>(0, pos - columns_ - 2)));

    // Room for the rows of the inserted text when they are full (a pasted stream): a long paste
    // then needs no growth, which would hold twice the rows for a moment.
    std::vector<std::int64_t> fresh;
    fresh.reserve(static_cast<std::size_t>(inserted / columns_ + 4));
    std::size_t old = first + 1;
    RowScanner scanner(*text_, columns_, starts_[first]);
    std::size_t keepFrom = starts_.size();  // the old rows kept, shifted by delta
    for (std::int64_t start = 0; scanner.Next(start);) {
        if (start >= newEditEnd) {
            while (old < starts_.size() &&
                   (starts_[old] < oldEditEnd || starts_[old] + delta < start)) {
                ++old;
            }
            if (old < starts_.size() && starts_[old] + delta == start) {
                keepFrom = old;  // back in step: the rest is the old rows, moved
                break;
            }
        }
        fresh.push_back(start);
    }

    // starts_[first + 1, keepFrom) := fresh; the rows from keepFrom on move by delta. The room is
    // taken first, so that running out of memory leaves the rows as they were.
    const std::size_t from = first + 1;
    const std::size_t replaced = keepFrom - from;
    if (const std::size_t needed = starts_.size() + fresh.size() - std::min(replaced, fresh.size());
        needed > starts_.capacity()) {
        Reserve(static_cast<std::int64_t>(needed + needed / 16 + 64));  // room to go on typing
    }
    const std::size_t common = std::min(replaced, fresh.size());
    std::copy_n(fresh.begin(), common, starts_.begin() + static_cast<std::ptrdiff_t>(from));
    if (fresh.size() < replaced) {
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(from + common),
                      starts_.begin() + static_cast<std::ptrdiff_t>(keepFrom));
    } else {
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(keepFrom),
                       fresh.begin() + static_cast<std::ptrdiff_t>(common), fresh.end());
    }
    if (delta != 0) {
        for (auto i = from + fresh.size(); i < starts_.size(); ++i) {
            starts_[i] += delta;
        }
    }
}

std::int64_t MemoRows::End(std::int64_t row) const {
    if (row + 1 >= Count()) {
        return text_->Size();
    }
    const std::int64_t next = Start(row + 1);
    return text_->IsLineBreakAt(next - 2) ? next - 2 : next;
}

bool MemoRows::EndsInWrap(std::int64_t row) const {
    return row + 1 < Count() && !text_->IsLineBreakAt(Start(row + 1) - 2);
}

std::int64_t MemoRows::RowOf(std::int64_t pos) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<std::int64_t>(it - starts_.begin()) - 1;
}

namespace {

constexpr std::int64_t kScrollBarLimit = std::numeric_limits<int>::max();

}  // namespace

int MemoScrollBarMap::ToBar(std::int64_t row) const {
    if (maxTop <= kScrollBarLimit) {
        return static_cast<int>(row);
    }
    return static_cast<int>(static_cast<long double>(row) * kScrollBarLimit / maxTop);
}

std::int64_t MemoScrollBarMap::FromBar(int value) const {
    if (maxTop <= kScrollBarLimit) {
        return value;
    }
    return static_cast<std::int64_t>(static_cast<long double>(value) * maxTop / kScrollBarLimit);
}
