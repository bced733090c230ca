#include "engine/digits.h"

#include <array>

namespace {

using DigitTable = std::array<std::int8_t, 256>;

constexpr DigitTable MakeTable(bool hexLetters) {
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

constexpr DigitTable kDecimalDigits = MakeTable(false);
constexpr DigitTable kHexDigits = MakeTable(true);

}  // namespace

std::int8_t DigitValue(NumberFormat format, unsigned char c) {
    return format == NumberFormat::Hexadecimal ? kHexDigits[c] : kDecimalDigits[c];
}

std::string DigitConversionText(NumberFormat format, char c) {
    // Hexadecimal digits are converted as "$" and the character.
    if (format == NumberFormat::Hexadecimal) {
        return std::string{'$', c};
    }
    return std::string(1, c);
}
