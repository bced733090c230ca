// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "levels.h"
#include "tests/oracle/oracle.h"

namespace {

struct GroupCase {
    std::string text;
    std::string grouped;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text) << " -> " << testing::PrintToString(c.grouped);
}

class GroupCases : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupCases, CutIntoFivesJoinedByBlanks) {
    for (const kernels::Row* row : SupportedRows()) {
        ForcedLevel forced(*row);
        const std::string grouped = GroupInFives(GetParam().text);
        EXPECT_EQ(grouped, GetParam().grouped) << row->name;
        EXPECT_EQ(grouped.size(), GroupedLength(GetParam().text.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GroupCases,
    testing::Values(GroupCase{"", ""}, GroupCase{"1", "1"}, GroupCase{"12345", "12345"},
                    GroupCase{"123456", "12345 6"}, GroupCase{"1234567890", "12345 67890"},
                    GroupCase{"12345678901", "12345 67890 1"},
                    GroupCase{"59797179496579409294971", "59797 17949 65794 09294 971"},
                    // grouping a grouped text counts its blanks
                    GroupCase{"12345 67890", "12345  6789 0"},
                    // the sixth position falls between CR and LF
                    GroupCase{"1234\r\n5678", "1234\r \n5678"}));

class GroupAtEachLevel : public AtEachLevel {};

// Lengths around every width the fast paths work in, with arbitrary bytes, and inputs at every
// alignment.
TEST_P(GroupAtEachLevel, MatchesTheStepByStepInsertion) {
    std::mt19937 rng(11);
    for (std::size_t n = 0; n < 400; ++n) {
        std::string text(n, '0');
        for (char& c : text) {
            c = static_cast<char>(rng());
        }
        ASSERT_EQ(GroupInFives(text), PlainGroup(text)) << n;
    }
    const std::string text = [&] {
        std::string t(1000, '0');
        for (char& c : t) {
            c = static_cast<char>(rng());
        }
        return t;
    }();
    for (std::size_t offset = 0; offset < 64; ++offset) {
        std::string grouped;
        GroupInFivesInto(std::string_view(text).substr(offset), grouped);
        ASSERT_EQ(grouped, PlainGroup(std::string_view(text).substr(offset))) << offset;
    }
}

// Past the size where the grouping streams its stores.
TEST_P(GroupAtEachLevel, LongTextsMatchTheOneByOneGrouping) {
    std::mt19937 rng(12);
    std::string text((std::size_t{5} << 20) + 3, '0');
    for (char& c : text) {
        c = static_cast<char>('0' + rng() % 10);
    }
    const std::string grouped = GroupInFives(text);
    ASSERT_EQ(grouped.size(), GroupedLength(text.size()));
    for (std::size_t j = 0; j < grouped.size(); ++j) {
        const char expected = j % 6 == 5 ? ' ' : text[j / 6 * 5 + j % 6];
        if (grouped[j] != expected) {
            FAIL() << "position " << j;
        }
    }
}

// Written a piece at a time, asked for up to any place: each piece stops at or past it, after a
// group's blank or at the end, and the pieces together are the whole grouping, of any bytes.
TEST_P(GroupAtEachLevel, PiecesMakeTheWholeGrouping) {
    std::mt19937 rng(13);
    for (const std::size_t n :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{6}, std::size_t{29},
          std::size_t{30}, std::size_t{31}, std::size_t{4321}, std::size_t{100'000}}) {
        std::string text(n, '0');
        for (char& c : text) {
            c = static_cast<char>(rng());
        }
        const std::string expected = PlainGroup(text);
        for (const std::size_t most : {std::size_t{1}, std::size_t{7}, std::size_t{700}}) {
            std::string grouped(expected.size(), 'x');
            std::size_t from = 0;
            while (from < grouped.size()) {
                const std::size_t to = std::min(grouped.size(), from + 1 + rng() % most);
                const std::size_t stop = GroupInFivesPiece(text, grouped.data(), from, to);
                ASSERT_GE(stop, to);
                ASSERT_LE(stop, grouped.size());
                ASSERT_TRUE(stop == grouped.size() || stop % 6 == 0) << stop;
                from = stop;
            }
            ASSERT_EQ(GroupInFivesPiece(text, grouped.data(), from, from + 1), grouped.size());
            ASSERT_EQ(grouped, expected) << n << ", pieces up to " << most;
        }
    }
}

QUORVEL_AT_EACH_LEVEL(GroupAtEachLevel);

}  // namespace
