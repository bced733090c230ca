// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/random_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/row_name.h"

namespace {

// Checks that AppendRandomDigits keeps the existing text, adds the exact count, stays within the
// format's alphabet, differs between runs and spreads its digits evenly. Each parameter row pairs
// a format with its alphabet and the bound for the chi-square statistic.
struct FormatCase {
    const char* name;
    NumberFormat format;
    std::string alphabet;
    double chiSquareBound;  // exceeded by chance with p < 1e-6 at len(alphabet) - 1 degrees
};

class RandomDigits : public testing::TestWithParam<FormatCase> {};

TEST_P(RandomDigits, AppendsTheCountInTheFormatsAlphabet) {
    std::string key = "old";
    AppendRandomDigits(GetParam().format, 100'003, key);
    // Three old characters plus 100,003 new ones. The alphabet search starts at 3 because the
    // letters of "old" would fail it.
    ASSERT_EQ(key.size(), 100'006u);
    EXPECT_EQ(key.substr(0, 3), "old");
    EXPECT_EQ(key.find_first_not_of(GetParam().alphabet, 3), std::string::npos);
}

// Even in binary, two uniform runs of 200 digits agree only with probability 2^-200.
TEST_P(RandomDigits, TwoRunsDiffer) {
    std::string first, second;
    AppendRandomDigits(GetParam().format, 200, first);
    AppendRandomDigits(GetParam().format, 200, second);
    EXPECT_NE(first, second);
}

TEST_P(RandomDigits, DigitsAreUniform) {
    constexpr std::size_t kCount = 1'000'000;
    std::string key;
    AppendRandomDigits(GetParam().format, kCount, key);
    std::array<std::size_t, 256> seen{};
    // The unsigned type keeps the index within 0 to 255 where plain char is signed.
    for (const unsigned char c : key) {
        ++seen[c];
    }
    const std::string& alphabet = GetParam().alphabet;
    const double expected = static_cast<double>(kCount) / static_cast<double>(alphabet.size());
    double chiSquare = 0;
    for (const unsigned char c : alphabet) {
        const double diff = static_cast<double>(seen[c]) - expected;
        // Squared deviation relative to the expected count. In decimal 100,000 of each digit are
        // expected, so one seen 100,500 times adds 500 * 500 / 100,000 = 2.5.
        chiSquare += diff * diff / expected;
    }
    EXPECT_LT(chiSquare, GetParam().chiSquareBound);
}

TEST(RandomDigits, ZeroDigitsLeaveTheTextAlone) {
    std::string key = "12";
    AppendRandomDigits(NumberFormat::Decimal, 0, key);
    EXPECT_EQ(key, "12");
}

INSTANTIATE_TEST_SUITE_P(Formats, RandomDigits,
                         testing::Values(FormatCase{"Decimal", NumberFormat::Decimal, "0123456789",
                                                    44.82},
                                         FormatCase{"Binary", NumberFormat::Binary, "01", 23.93},
                                         FormatCase{"Hexadecimal", NumberFormat::Hexadecimal,
                                                    "0123456789ABCDEF", 56.50}),
                         RowName());

}  // namespace
