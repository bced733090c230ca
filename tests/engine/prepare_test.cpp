// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/prepare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "levels.h"
#include "tests/oracle/oracle.h"

namespace {

// Checks key doubling and the reduction of a text to the digits 0-9 and A-F. Fixed examples pin
// the cleaned text together with the number of bytes removed. The tests run per SIMD level then
// hold CleanStream and HasOnlyStreamDigits to PlainClean, on random texts and on a single byte
// moved through long uniform ones. The variant that writes into a caller's buffer is checked last.
TEST(ExtendKey, AppendsOneCopyOfWhateverTheKeyHolds) {
    EXPECT_EQ(ExtendKey("123"), "123123");
    EXPECT_EQ(ExtendKey(""), "");
    EXPECT_EQ(ExtendKey("1 \r\n"), "1 \r\n1 \r\n");
}

struct CleanCase {
    std::string text;
    std::string cleaned;
    std::size_t removed;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. PrintToString
// escapes unprintable bytes, so a carriage return or zero byte shows in the message.
void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text) << " -> " << testing::PrintToString(c.cleaned);
}

class CleanCases : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanCases, KeepStreamDigitsOnly) {
    const CleanedStream result = CleanStream(GetParam().text);
    EXPECT_EQ(result.text, GetParam().cleaned);
    EXPECT_EQ(result.removed, GetParam().removed);
}

// Lower-case letters count as removed: "ff00" keeps "00" and reports 2. The last case holds the
// neighbours of the accepted ranges ('/' and ':' around 0-9, '@' and 'G' around A-F); its zero
// byte is appended as a string because a literal would end there.
INSTANTIATE_TEST_SUITE_P(Examples, CleanCases,
                         testing::Values(CleanCase{"12 3x4", "1234", 2}, CleanCase{"1  2", "12", 2},
                                         CleanCase{"ff00", "00", 2}, CleanCase{"FF00", "FF00", 0},
                                         CleanCase{"GZ a\r\n", "", 6}, CleanCase{"", "", 0},
                                         CleanCase{"0123456789ABCDEF", "0123456789ABCDEF", 0},
                                         CleanCase{"@/:G`\xC4\xE4" + std::string(1, '\0'), "", 8}));

// Mostly stream digits, a third arbitrary bytes: every byte at every lane of the vector path, and
// the blocks around it.
std::vector<std::string> MixedTexts() {
    // The fixed seed gives the same texts on each run, so a failure can be repeated. Lengths run
    // from 0 to 69.
    std::mt19937 rng(5);
    std::vector<std::string> texts;
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 70, '0');
        for (char& c : text) {
            c = rng() % 3 == 0 ? static_cast<char>(rng()) : "0123456789ABCDEF"[rng() % 16];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

class CleanAtEachLevel : public AtEachLevel {};

TEST_P(CleanAtEachLevel, MatchesThePlainVersionOnArbitraryBytes) {
    for (const std::string& text : MixedTexts()) {
        std::size_t removed = 0;
        const std::string expected = PlainClean(text, removed);
        const CleanedStream result = CleanStream(text);
        ASSERT_EQ(result.text, expected);
        ASSERT_EQ(result.removed, removed);
    }
}

// Every byte at every place of the vector rounds, among kept and removed neighbours.
TEST_P(CleanAtEachLevel, EveryByteAtEveryPlaceMatchesThePlainVersion) {
    const std::string digits = "0123456789ABCDEF";
    for (const std::string& around : {std::string(150, '7'), std::string(150, ' ')}) {
        for (std::size_t at = 0; at < 150; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = around;
                text[at] = static_cast<char>(byte);
                // Plants one more digit away from the byte under test. The two places never
                // coincide: that would need 6 * at + 3 to be a multiple of 150, and it is odd. For
                // at = 21 the digit '5' lands at place 0.
                text[(at * 7 + 3) % text.size()] = digits[at % 16];
                std::size_t removed = 0;
                const std::string expected = PlainClean(text, removed);
                const CleanedStream result = CleanStream(text);
                ASSERT_EQ(result.text, expected) << "byte " << byte << " at " << at;
                ASSERT_EQ(result.removed, removed);
            }
        }
    }
}

// Says no exactly when cleaning would remove something: every byte, in a text longer than the
// pieces it is read in, at their edges, at the ends and in between.
TEST_P(CleanAtEachLevel, OnlyStreamDigitsWhenCleaningWouldRemoveNothing) {
    const std::string digits(3 * 16 * 1024 + 100, 'F');
    EXPECT_TRUE(HasOnlyStreamDigits(digits));
    EXPECT_TRUE(HasOnlyStreamDigits(""));
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{63}, std::size_t{16 * 1024 - 1}, std::size_t{16 * 1024},
          std::size_t{32 * 1024 + 7}, digits.size() - 1}) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string text = digits;
            text[at] = static_cast<char>(byte);
            std::size_t removed = 0;
            // Only the count matters here; the cleaned text is dropped.
            PlainClean(text, removed);
            ASSERT_EQ(HasOnlyStreamDigits(text), removed == 0) << "byte " << byte << " at " << at;
        }
    }
}

QUORVEL_AT_EACH_LEVEL(CleanAtEachLevel);

TEST(CleanStreamInto, ReplacesWhatTheBufferHeld) {
    std::string buffer = "a much longer old content";
    EXPECT_EQ(CleanStreamInto("1 2", buffer), 1u);
    EXPECT_EQ(buffer, "12");
}

}  // namespace
