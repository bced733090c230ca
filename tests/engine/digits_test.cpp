// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/digits.h"

#include <gtest/gtest.h>

#include "tests/oracle/convert.h"

namespace {

class EveryByte : public testing::TestWithParam<NumberFormat> {};

// The table lookup must agree with the integer conversion of the character's text for every
// byte: the same value, or a failure naming the same text.
TEST_P(EveryByte, ConvertsLikeTheIntegerConversionOfItsText) {
    const NumberFormat format = GetParam();
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string text =
            format == NumberFormat::Hexadecimal ? std::string{'$', c} : std::string(1, c);
        const auto expected = TryStrToInt(text);
        const std::int8_t value = DigitValue(format, static_cast<unsigned char>(byte));
        if (expected) {
            EXPECT_EQ(value, *expected) << "byte " << byte;
        } else {
            EXPECT_EQ(value, kNoDigit) << "byte " << byte;
            EXPECT_EQ(DigitConversionText(format, c), text) << "byte " << byte;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryByte,
                         testing::Values(NumberFormat::Decimal, NumberFormat::Binary,
                                         NumberFormat::Hexadecimal));

}  // namespace
