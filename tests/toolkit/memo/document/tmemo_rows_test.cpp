// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/document/tmemo_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/levels.h"
#include "toolkit/memo/document/tmemo_text.h"

namespace {

// The characters of each row, line breaks left out.
std::vector<std::string> RowTexts(const MemoText& text, const MemoRows& rows) {
    std::vector<std::string> out;
    for (std::int64_t row = 0; row < rows.Count(); ++row) {
        out.push_back(text.Copy(rows.Start(row), rows.End(row) - rows.Start(row)));
    }
    return out;
}

std::vector<std::int64_t> Starts(const MemoRows& rows) {
    std::vector<std::int64_t> out;
    for (std::int64_t row = 0; row < rows.Count(); ++row) {
        out.push_back(rows.Start(row));
    }
    return out;
}

struct RowCase {
    const char* name;
    int columns;
    std::string text;
    std::vector<std::string> rows;
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

class MemoRowsWrap : public testing::TestWithParam<RowCase> {};

// The wrapping rule, written out plainly, as the row starts of a whole text.
std::vector<std::int64_t> PlainStarts(const std::string& text, int columns) {
    std::vector<std::int64_t> starts{0};
    std::size_t r = 0;
    std::size_t lineEnd = 0;
    bool newLine = true;
    for (;;) {
        if (newLine) {
            const std::size_t found = text.find("\r\n", r);
            lineEnd = found == std::string::npos ? text.size() : found;
            newLine = false;
        }
        if (lineEnd - r <= static_cast<std::size_t>(columns)) {
            if (lineEnd == text.size()) {
                return starts;
            }
            r = lineEnd + 2;
            newLine = true;
        } else {
            const std::size_t limit = r + static_cast<std::size_t>(columns);
            const std::size_t blank = std::string_view(text).substr(r, limit - r).rfind(' ');
            r = blank != std::string::npos ? r + blank + 1 : limit;
        }
        starts.push_back(static_cast<std::int64_t>(r));
    }
}

}  // namespace

TEST_P(MemoRowsWrap, BreakAfterTheLastBlankThatFitsOrAnywhere) {
    const RowCase& c = GetParam();
    MemoText text;
    text.Assign(c.text);
    MemoRows rows(text);
    rows.Rebuild(c.columns);
    EXPECT_EQ(RowTexts(text, rows), c.rows);
}

// "·" in a name stands for a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoRowsWrap,
    testing::Values(
        RowCase{"no blanks: cut at the width", 5, "1234567890123", {"12345", "67890", "123"}},
        RowCase{"exactly the width: one row", 5, "12345", {"12345"}},
        RowCase{"after the last blank that fits", 10, "123 456 789 0", {"123 456 ", "789 0"}},
        RowCase{"a blank in the last column fits", 6, "12345 67890", {"12345 ", "67890"}},
        RowCase{"a blank one past the width does not", 5, "12345 67890", {"12345", " ", "67890"}},
        RowCase{"a word longer than the width is cut", 5, "ab 1234567", {"ab ", "12345", "67"}},
        RowCase{"groups of five",
                14,
                "12345 67890 12345 67890 12345",
                {"12345 67890 ", "12345 67890 ", "12345"}},
        RowCase{"only blanks", 3, "       ", {"   ", "   ", " "}},
        RowCase{"one column", 1, "ab c", {"a", "b", " ", "c"}},
        RowCase{"CR LF ends a row and takes no column", 5, "12345\r\n678", {"12345", "678"}},
        RowCase{"a long line, then a short one", 3, "12345\r\n6", {"123", "45", "6"}},
        RowCase{"a text ending in CR LF has an empty last row", 5, "12\r\n", {"12", ""}},
        RowCase{"empty lines", 5, "\r\n\r\n", {"", "", ""}},
        RowCase{"the empty text has one empty row", 5, "", {""}},
        RowCase{"a lone CR takes a column", 5, "12\r34567", {"12\r34", "567"}},
        RowCase{"a lone LF takes a column", 3, "1\n2", {"1\n2"}},
        RowCase{"CR before CR LF is a character", 5, "1\r\r\n2", {"1\r", "2"}},
        RowCase{"blanks wrap in every line anew",
                4,
                "12 4567\r\n1 345",
                {"12 ", "4567", "1 ", "345"}}));

class MemoRowsAtEachLevel : public AtEachLevel {};

TEST_P(MemoRowsAtEachLevel, LongTextsWrapAsTheRuleSaysAtEveryWidthAndGap) {
    // Long enough for the rows to be read 64 characters at a time (by the level's loop): groups of
    // five, long runs without blanks, and line breaks, with the box's gap at several places.
    std::mt19937 random(5);
    std::string text;
    while (text.size() < 3000) {
        const auto kind = random() % 10;
        text += kind == 0   ? std::string("\r\n")
                : kind == 1 ? std::string(random() % 150, '7')
                            : "12345 ";
    }
    for (const std::int64_t gapAt : {std::int64_t{0}, std::int64_t{700}, std::int64_t{2999}}) {
        MemoText memo;
        memo.Assign(text);
        memo.Replace(gapAt, 0, "");
        memo.Replace(gapAt, 0, "");  // the gap now sits at gapAt
        // Laid out aside from the flat text, in rows that widths before left behind.
        MemoRows reused(memo);
        for (int columns = 1; columns <= 70; ++columns) {
            MemoRows rows(memo);
            rows.Rebuild(columns);
            ASSERT_EQ(Starts(rows), PlainStarts(text, columns))
                << "gap " << gapAt << ", columns " << columns;
            ASSERT_EQ(MemoRows::CountFor(text, columns), rows.Count());
            reused.LayOut(text, columns);
            reused.TakeLaidOut();
            ASSERT_EQ(Starts(reused), Starts(rows)) << "gap " << gapAt << ", columns " << columns;
            ASSERT_EQ(reused.Columns(), columns);
        }
    }
}

QUORVEL_AT_EACH_LEVEL(MemoRowsAtEachLevel);

// Lines far longer than the stretch a line's end is looked for in at a time (256 KiB), with
// line breaks and blanks at and around the edges of such stretches, and a CR alone before one.
TEST(MemoRows, VeryLongLinesWrapAsTheRuleSays) {
    constexpr std::size_t kStretch = 256 * 1024;
    std::string text(3 * kStretch + 1000, '4');
    for (const std::size_t at : {kStretch - 1, 2 * kStretch + 1, 2 * kStretch + 40}) {
        text.replace(at, 2, "\r\n");
    }
    text[kStretch + 1] = '\r';
    for (std::size_t at = 5; at < text.size(); at += 99'991) {
        text[at] = ' ';
    }
    for (const std::int64_t gapAt : {std::int64_t{0}, static_cast<std::int64_t>(kStretch)}) {
        MemoText memo;
        memo.Assign(text);
        memo.Replace(gapAt, 0, "");
        for (const int columns : {1, 7, 64, 80}) {
            MemoRows rows(memo);
            rows.Rebuild(columns);
            ASSERT_EQ(Starts(rows), PlainStarts(text, columns))
                << "gap " << gapAt << ", columns " << columns;
            rows.LayOut(text, columns);
            rows.TakeLaidOut();
            ASSERT_EQ(Starts(rows), PlainStarts(text, columns)) << "columns " << columns;
        }
    }
}

TEST(MemoRows, RowOfIsTheLastRowStartingAtOrBefore) {
    MemoText text;
    text.Assign("1234567890\r\nab");
    MemoRows rows(text);
    rows.Rebuild(5);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.RowOf(0), 0);
    EXPECT_EQ(rows.RowOf(4), 0);
    EXPECT_EQ(rows.RowOf(5), 1);  // at a wrap: the row below
    EXPECT_EQ(rows.RowOf(10), 1);
    EXPECT_EQ(rows.RowOf(12), 2);
    EXPECT_EQ(rows.RowOf(14), 2);
    EXPECT_TRUE(rows.EndsInWrap(0));
    EXPECT_FALSE(rows.EndsInWrap(1));
    EXPECT_FALSE(rows.EndsInWrap(2));
}

// The rows kept up to date edit by edit are the rows a fresh layout gives, whatever the edit:
// blanks appearing and vanishing, CR LF pairs made and split, long runs without blanks.
TEST(MemoRows, FollowEditsLikeAFreshLayout) {
    std::mt19937 random(11);
    const std::string alphabet = "0123456789     \r\n";
    for (const int columns : {1, 2, 3, 5, 7, 12}) {
        std::string model;
        MemoText text;
        MemoRows rows(text);
        rows.Rebuild(columns);
        for (int i = 0; i < 1500; ++i) {
            const auto pos = static_cast<std::int64_t>(random() % (model.size() + 1));
            const auto count =
                std::min<std::int64_t>(random() % 5, static_cast<std::int64_t>(model.size()) - pos);
            std::string with(random() % (i % 50 == 0 ? 60 : 4), ' ');
            for (char& c : with) {
                c = alphabet[random() % alphabet.size()];
            }
            model.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(count), with);
            text.Replace(pos, count, with);
            rows.Update(pos, count, static_cast<std::int64_t>(with.size()));

            MemoRows fresh(text);
            fresh.Rebuild(columns);
            ASSERT_EQ(Starts(rows), Starts(fresh)) << "columns " << columns << ", edit " << i;
        }
    }
}

TEST(MemoScrollBarMap, SpreadsMoreRowsThanAnIntOverTheScrollBar) {
    const int limit = std::numeric_limits<int>::max();
    const MemoScrollBarMap small{1000};
    EXPECT_EQ(small.ToBar(1000), 1000);
    EXPECT_EQ(small.FromBar(417), 417);
    for (const std::int64_t maxTop :
         {std::int64_t{limit} + 1, std::int64_t{5'000'000'000}, std::int64_t{1} << 50}) {
        const MemoScrollBarMap map{maxTop};
        EXPECT_EQ(map.ToBar(0), 0);
        EXPECT_EQ(map.ToBar(maxTop), limit);
        EXPECT_EQ(map.FromBar(0), 0);
        EXPECT_EQ(map.FromBar(limit), maxTop);  // the bar's end shows the last rows
        EXPECT_LT(map.FromBar(limit / 2), map.FromBar(limit / 2 + 1));
        EXPECT_NEAR(static_cast<double>(map.FromBar(map.ToBar(maxTop / 3))), maxTop / 3.0,
                    static_cast<double>(maxTop) / limit + 1);
    }
}
