// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rows of a stream box: where each row of the text begins at a given number of columns.
//
// A row ends after a line break (CR LF, which takes no column). A longer line breaks after its
// last blank that still fits the columns, or after exactly `columns` characters when no blank
// fits. Every row start is kept (8 bytes a row), so that row -> offset is a lookup and
// offset -> row a binary search; an edit rescans only from a little before it until the row
// starts fall back into step with the old ones.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class MemoText;

class MemoRows {
  public:
    explicit MemoRows(const MemoText& text) : text_(&text) {}

    // How many rows `text` takes at `columns`, without allocating.
    static std::int64_t CountFor(std::string_view text, int columns);
    // Calls `row` with the start and the end (before its line break) of each row of `text` at
    // `columns`, in order, as a box lays them out, until it returns false; for those that lay a
    // text out elsewhere.
    static void ForEach(std::string_view text, int columns,
                        const std::function<bool(std::int64_t start, std::int64_t end)>& row);
    // Room for `count` rows, the rows kept as they are.
    void Reserve(std::int64_t count);
    // Lays `text` out at `columns` (at least 1) in one pass, into rows kept aside: the box's rows
    // stay as they are until TakeLaidOut, so that a new text can be laid out before it goes in.
    // The rows aside are those the box had before its last new text, so that switching between
    // two texts needs no new memory for them. When memory runs out, the box's rows stay as they
    // were. With mayShrink, rows aside much bigger than `text` needs are given back first.
    // Without memory for rows aside, the box's own rows get the room (or std::bad_alloc, the
    // rows as they were), and TakeLaidOut lays the text out in them.
    void LayOut(std::string_view text, int columns, bool mayShrink = true);
    // Gives how far a text that is being written has been written, once at least the
    // characters before `to` are.
    using WrittenUpTo = std::function<std::int64_t(std::int64_t to)>;
    // LayOut for a text of `size` characters at `data` that is written while it is laid out:
    // each character is read only after `reach` has written it, a piece at a time, so that the
    // rows are found in what was just written, still in the cache, rather than in a pass of
    // their own over the whole text from memory. Without memory for rows aside (std::bad_alloc)
    // or an exception from `reach`, the box's rows stay as they are; LayOut, once the text is
    // written, then has a way without rows aside.
    void LayOutWritten(const char* data, std::int64_t size, int columns, bool mayShrink,
                       const WrittenUpTo& reach);
    // Makes the rows laid out the box's, for the text that now holds what LayOut was given; the
    // rows they replace are kept aside for the next LayOut.
    void TakeLaidOut() noexcept;
    // Lays the box's own text out again at `columns`: LayOut and TakeLaidOut in one.
    void Rebuild(int columns, bool mayShrink = true);
    // Follows an edit of the text: `removed` characters at `pos` were replaced by `inserted`.
    // When memory runs out, the rows stay as they were (the caller takes back the text's edit).
    void Update(std::int64_t pos, std::int64_t removed, std::int64_t inserted);

    int Columns() const { return columns_; }
    std::int64_t Count() const { return static_cast<std::int64_t>(starts_.size()); }
    std::int64_t Start(std::int64_t row) const { return starts_[static_cast<std::size_t>(row)]; }
    // Where the row's characters end: before its line break, or where the next row starts.
    std::int64_t End(std::int64_t row) const;
    // True when the row ends in a wrap, not in a line break or the end of the text.
    bool EndsInWrap(std::int64_t row) const;
    // The last row that starts at or before pos.
    std::int64_t RowOf(std::int64_t pos) const;

  private:
    // Lays the box's text out at columns_ into the room its rows have.
    void LayOutInPlace() noexcept;

    const MemoText* text_;
    int columns_ = 1;
    std::vector<std::int64_t> starts_{0};
    int laidOutColumns_ = 1;
    bool inPlace_ = false;               // TakeLaidOut lays the text out in starts_
    std::vector<std::int64_t> laidOut_;  // LayOut's rows, or those TakeLaidOut replaced
};

// Qt's scroll bar counts in int: top rows 0 to maxTop are spread over its range when there are
// more of them.
struct MemoScrollBarMap {
    std::int64_t maxTop;
    int ToBar(std::int64_t row) const;
    std::int64_t FromBar(int value) const;
};
