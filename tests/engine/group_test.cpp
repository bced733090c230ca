#include "engine/group.h"

#include <gtest/gtest.h>

#include <random>

#include "reference.h"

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
    const std::string grouped = GroupInFives(GetParam().text);
    EXPECT_EQ(grouped, GetParam().grouped);
    EXPECT_EQ(grouped.size(), GroupedLength(GetParam().text.size()));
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

// Lengths around every width the fast path works in, with arbitrary bytes.
TEST(GroupInFives, MatchesTheStepByStepInsertion) {
    std::mt19937 rng(11);
    for (std::size_t n = 0; n < 200; ++n) {
        std::string text(n, '0');
        for (char& c : text) {
            c = static_cast<char>(rng());
        }
        ASSERT_EQ(GroupInFives(text), ReferenceGroup(text)) << n;
    }
}

}  // namespace
