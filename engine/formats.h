// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One rule per number format, as the kernels' template argument: which bytes are digits and
// their values and the base the digits are combined modulo. The vector loops read the same
// constants, so a format differs from another only here.

#include <array>
#include <cstdint>

#include "engine/vocabulary.h"

namespace formats {

using DigitTable = std::array<std::int8_t, 256>;

constexpr DigitTable MakeDigitTable(bool hexLetters) {
    DigitTable table{};
    table.fill(kNoDigit);
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = static_cast<std::int8_t>(c - '0');
    }
    if (hexLetters) {
        for (int c = 0; c < 6; ++c) {
            table['A' + c] = static_cast<std::int8_t>(10 + c);
            table['a' + c] = static_cast<std::int8_t>(10 + c);
        }
    }
    return table;
}

// The values of "0" to "9", and of "A" to "F" and "a" to "f" in the hexadecimal table.
inline constexpr DigitTable kDecimalDigits = MakeDigitTable(false);
inline constexpr DigitTable kHexDigits = MakeDigitTable(true);

// The characters written for the values 0 to 15.
inline constexpr std::array<char, 16> kUpperHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

template <NumberFormat kFormatValue, int kBaseValue, bool kLettersValue>
struct Format {
    static constexpr NumberFormat kFormat = kFormatValue;
    // Digits are combined modulo the base; every digit of every format is below 16.
    static constexpr int kBase = kBaseValue;
    // "A" to "F" and "a" to "f" are digits too.
    static constexpr bool kLetters = kLettersValue;

    // Binary converts every decimal digit, as the others convert their own; a converted digit
    // that is not below the base (a binary 2 to 9) fails its position as not binary.
    static int Value(unsigned char c) { return (kLetters ? kHexDigits : kDecimalDigits)[c]; }

    template <OperationDirection direction>
    static char Combine(int a, int b) {
        const int r = direction == OperationDirection::Addition ? a + b : a - b;
        return kUpperHex[static_cast<unsigned>((r % kBase + kBase) % kBase)];
    }
};

using Decimal = Format<NumberFormat::Decimal, 10, false>;
using Binary = Format<NumberFormat::Binary, 2, false>;
using Hexadecimal = Format<NumberFormat::Hexadecimal, 16, true>;

}  // namespace formats
