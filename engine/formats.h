#pragma once

// One rule per number format, as the kernels' template argument: which bytes are digits and
// their values, the base the digits are combined modulo, and the checks the format makes. The
// vector loops read the same constants, so a format differs from another only here.

#include <array>
#include <cstdint>

#include "engine/combine.h"
#include "engine/digits.h"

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
    // Binary: every position is converted first, and a digit above 1 refuses the streams.
    static constexpr bool kBinaryCheck = kFormatValue == NumberFormat::Binary;
    // Hexadecimal: a base longer than the key is not computed at all.
    static constexpr bool kWholeKeyFirst = kFormatValue == NumberFormat::Hexadecimal;

    static int Value(unsigned char c) { return (kLetters ? kHexDigits : kDecimalDigits)[c]; }

    // The digit of one position. Binary digits above 1 give some digit: the check discards it.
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
