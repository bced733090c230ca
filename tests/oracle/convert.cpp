// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/oracle/convert.h"

#include <cstdio>

#include "common/convert_error.h"
#include "engine/formats.h"

namespace {

// Converts between 32-bit integers and texts. TryStrToInt skips leading blanks and lets the prefix
// choose between ParseHex and ParseDecimal; StrToInt turns a missing value into EConvertError.
// Digit values come from the tables in formats, where a negative entry marks a byte that is no
// digit.
std::optional<std::int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int v = formats::kHexDigits[static_cast<unsigned char>(c)];
        if (v < 0) {
            return std::nullopt;
        }
        // Leading zeros do not count towards the eight digits: "$000000001" is 1, while
        // "$100000000" has nine significant digits and is refused before the shift could lose
        // bits.
        if (value != 0 || v != 0) {
            ++significant;
        }
        if (significant > 8) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint32_t>(v);
    }
    // Eight hexadecimal digits fill all 32 bits; the top one is the sign.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The negative range reaches one further, so "-2147483648" converts and "2147483648" does not.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        const int v = formats::kDecimalDigits[static_cast<unsigned char>(c)];
        if (v < 0) {
            return std::nullopt;
        }
        value = value * 10 + v;
        // Testing after each digit keeps value far below the 64-bit limit, however long the text
        // is.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            // A matching prefix settles the reading: "0x-1" fails in ParseHex and is not tried as
            // decimal.
            return ParseHex(text.substr(prefix.size()));
        }
    }
    return ParseDecimal(text);
}

std::int32_t StrToInt(std::string_view text) {
    if (const auto value = TryStrToInt(text)) {
        return *value;
    }
    throw EConvertError(text);
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

std::string IntToHex(std::int32_t value, int digits) {
    char buffer[32];
    const int width = digits < 0 ? 0 : (digits > 16 ? 16 : digits);
    // The width is only a minimum, so 27 with one digit gives "1B". The cast prints a negative
    // value as its 32 bits, -1 as "FFFFFFFF".
    std::snprintf(buffer, sizeof buffer, "%0*X", width, static_cast<unsigned>(value));
    return buffer;
}

std::int8_t DigitValue(NumberFormat format, unsigned char c) {
    return format == NumberFormat::Hexadecimal ? formats::kHexDigits[c]
                                               : formats::kDecimalDigits[c];
}
