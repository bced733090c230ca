// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/oracle/convert.h"

#include <gtest/gtest.h>

#include "common/convert_error.h"

namespace {

// Checks the conversions in both directions. Accepted texts must give the same value through
// TryStrToInt and StrToInt; rejected ones must give no value from the first and an EConvertError
// quoting the text from the second. Formatting is checked on a few fixed values.
struct Accepted {
    const char* text;
    std::int32_t value;
};

void PrintTo(const Accepted& a, std::ostream* os) {
    *os << '"' << a.text << "\" -> " << a.value;
}

class ConvertAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ConvertAccepts, GivesTheValue) {
    EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().value);
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// The smallest value is written as a subtraction because 2147483648 does not fit an int before the
// minus applies. "$FFFFFFFF" sets all 32 bits and so reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertAccepts,
    testing::Values(Accepted{"0", 0}, Accepted{"7", 7}, Accepted{"  42", 42}, Accepted{"+5", 5},
                    Accepted{"-5", -5}, Accepted{"007", 7}, Accepted{"2147483647", 2147483647},
                    Accepted{"-2147483648", -2147483647 - 1}, Accepted{"$A", 10},
                    Accepted{"$f", 15}, Accepted{"x1F", 31}, Accepted{"X1f", 31},
                    Accepted{"0x10", 16}, Accepted{"0XfF", 255}, Accepted{" $7FFFFFFF", 2147483647},
                    Accepted{"$FFFFFFFF", -1}, Accepted{"$000000001", 1}));

class ConvertRejects : public testing::TestWithParam<const char*> {};

TEST_P(ConvertRejects, ThrowsWithTheTextInItsMessage) {
    const std::string text = GetParam();
    EXPECT_EQ(TryStrToInt(text), std::nullopt);
    try {
        StrToInt(text);
        // Reached only when StrToInt returns instead of throwing.
        FAIL() << "no error for '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' ist kein g\xFCltiger Integerwert");
    }
}

// Includes both values just outside the range, a letter without a prefix, a sign before the prefix
// ("+$1"), a blank after it ("$ 1") and a leading tab, which is not skipped as a blank is.
INSTANTIATE_TEST_SUITE_P(Texts, ConvertRejects,
                         testing::Values("", " ", "+", "-", "$", "x", "0x", "A", "1 ", "1a",
                                         "2147483648", "-2147483649", "$G", "$ 1", "+$1",
                                         "$100000000", "0x-1", "\t1", "1\r\n", "--1"));

TEST(IntToText, DecimalAndUpperCaseHexadecimalWithAMinimumOfDigits) {
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToHex(11, 1), "B");
    EXPECT_EQ(IntToHex(27, 1), "1B");
    EXPECT_EQ(IntToHex(5, 3), "005");
}

}  // namespace
