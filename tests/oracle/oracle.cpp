// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/oracle/oracle.h"

#include <array>

namespace {

// Works out expected results with plain loops and no digit tables: reading numbers, doubling keys,
// combining, cleaning and grouping. PlainStrToInt tries the decimal reading, then the hexadecimal
// one, and Convert feeds it a single character at a time. Both combining functions pass the
// converted pairs to Digit and append what it returns. A failed conversion is thrown as Failure
// and handed back as the outcome.
bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The position in the string is the digit's value, so 'b' and 'B' both give 11. Anything else
// gives -1.
int HexDigitValue(char c) {
    const std::string_view digits = "0123456789ABCDEF";
    const std::string_view lower = "0123456789abcdef";
    if (const auto at = digits.find(c); at != std::string_view::npos) {
        return static_cast<int>(at);
    }
    if (const auto at = lower.find(c); at != std::string_view::npos) {
        return static_cast<int>(at);
    }
    return -1;
}

// Leaves the length as a measure of size. A text of zeros becomes empty, which both readings turn
// into 0.
std::string_view DropLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    return digits;
}

// The decimal reading. The range test compares digit texts, so no arithmetic can overflow.
std::optional<std::int32_t> ReadDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!IsDecimalDigit(c)) {
            return std::nullopt;
        }
    }
    const std::string_view significant = DropLeadingZeros(text);
    const std::string_view largest = negative ? "2147483648" : "2147483647";
    // A longer text without leading zeros is the larger number, and texts of equal length compare
    // like numbers. "2147483648" is thus above the positive limit but equal to the negative one.
    if (significant.size() > largest.size() ||
        (significant.size() == largest.size() && significant > largest)) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : significant) {
        value = value * 10 + (c - '0');
    }
    // Negated in 64 bits, since 2147483648 has no positive 32-bit form.
    return static_cast<std::int32_t>(negative ? -value : value);
}

// The hexadecimal reading: the eight digits are the value's 32 bits, the top one the sign.
std::optional<std::int32_t> ReadHexadecimal(std::string_view text) {
    constexpr std::array<std::string_view, 5> kPrefixes = {"$", "x", "X", "0x", "0X"};
    for (std::string_view prefix : kPrefixes) {
        // At most one prefix can match, because "0x" and "0X" start with a zero and the others do
        // not. Once one matches, the loop returns a value or nothing.
        if (!text.starts_with(prefix)) {
            continue;
        }
        const std::string_view digits = text.substr(prefix.size());
        if (digits.empty()) {
            return std::nullopt;
        }
        for (char c : digits) {
            if (HexDigitValue(c) < 0) {
                return std::nullopt;
            }
        }
        const std::string_view significant = DropLeadingZeros(digits);
        // Counted after the zeros are dropped, so "$000000001" still reads as 1.
        if (significant.size() > 8) {
            return std::nullopt;
        }
        std::uint32_t bits = 0;
        for (char c : significant) {
            bits = bits * 16 + static_cast<std::uint32_t>(HexDigitValue(c));
        }
        return static_cast<std::int32_t>(bits);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> PlainStrToInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // The two readings never both apply: a decimal text starts with a sign or a digit and holds
    // no letter, a hexadecimal one starts with "$", "x", "X" or "0" and a letter x.
    if (const auto value = ReadDecimal(text)) {
        return value;
    }
    return ReadHexadecimal(text);
}

std::string PlainConvertErrorMessage(std::string_view text) {
    std::string message(1, '\'');
    message += text;
    message += "' ist kein g\xFCltiger Integerwert";
    return message;
}

std::string PlainExtendKey(std::string_view key) {
    return std::string(key) + std::string(key);
}

namespace {

// Carries an outcome from Convert out of the combining loops to their catch.
struct Failure {
    CombineOutcome outcome;
};

// The digit conversion: the character's own text, or "$" and the character in hexadecimal.
// A position past the end of the key is the key having run out.
int Convert(NumberFormat format, std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        throw Failure{{CombineOutcome::Kind::KeyTooShort, {}, position}};
    }
    const char c = text[position];
    // The "$" makes a letter readable: 'A' alone is refused, "$A" is 10. The outcome of a failure
    // holds this prefixed text, such as "$G".
    const std::string digit =
        format == NumberFormat::Hexadecimal ? std::string{'$', c} : std::string(1, c);
    if (const auto value = PlainStrToInt(digit)) {
        return *value;
    }
    throw Failure{{CombineOutcome::Kind::ConversionError, digit, position}};
}

std::string IntToStr(int value) {
    return std::to_string(value);
}

// Upper case, at least one digit; the values here are never negative.
std::string IntToHex(int value) {
    std::string text;
    // Runs at least once so that 0 gives "0". For 27 it puts down 'B' first, then '1' in front of
    // it.
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

std::string Digit(NumberFormat format, OperationDirection direction, int a, int b) {
    const bool add = direction == OperationDirection::Addition;
    switch (format) {
        case NumberFormat::Decimal:
            if (add) {
                std::string sum = IntToStr(a + b);
                // Two digits add up to at most 18, so a second character can only be the carry,
                // which is dropped: 9 + 9 gives "8".
                return sum.size() == 2 ? sum.substr(1) : sum;
            }
            // A borrow stays within its position: 2 - 7 becomes 2 + 10 - 7 = 5.
            return IntToStr(b > a ? a + 10 - b : a - b);
        case NumberFormat::Binary:
            if (add) {
                // In binary, addition and subtraction give the same digit: 1 + 1 is 0 here, and 0
                // - 1 is 1 below.
                return IntToStr(a + b > 1 ? 0 : a + b);
            }
            return IntToStr(a - b < 0 ? 1 : a - b);
        case NumberFormat::Hexadecimal:
            if (add) {
                std::string sum = IntToHex(a + b);
                // 15 + 15 is "1E", of which "E" remains.
                return sum.size() == 2 ? sum.substr(1) : sum;
            }
            return IntToHex(b > a ? a + 16 - b : a - b);
    }
    return {};
}

}  // namespace

CombineOutcome PlainCombine(std::string_view base, std::string_view key, NumberFormat format,
                            OperationDirection direction, std::string& result) {
    try {
        // The first pass sees the whole base before judging, so an unreadable character or a short
        // key takes precedence over a digit above 1. NotBinary is reported with position 0, and in
        // each of these cases nothing has been appended.
        if (format == NumberFormat::Binary) {
            bool marked = false;
            for (std::size_t k = 0; k < base.size(); ++k) {
                // The base is converted before the key, so if both characters at a position are
                // invalid, the base's is reported.
                const int a = Convert(format, base, k);
                const int b = Convert(format, key, k);
                marked = marked || a > 1 || b > 1;
            }
            if (marked) {
                return {CombineOutcome::Kind::NotBinary, {}, 0};
            }
        }
        // Reports the key's length as the position where it ran out, before any conversion or
        // append.
        if (format == NumberFormat::Hexadecimal && base.size() > key.size()) {
            return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};
        }
        for (std::size_t k = 0; k < base.size(); ++k) {
            const int a = Convert(format, base, k);
            const int b = Convert(format, key, k);
            result += Digit(format, direction, a, b);
        }
    } catch (const Failure& failure) {
        return failure.outcome;
    }
    return {};
}

// Differs from PlainCombine in judging one position at a time, so the first failing position
// decides and the digits before it are already in the result. Adding "000" to the binary base
// "12x" gives NotBinary at 1 after appending "1", where PlainCombine gives ConversionError at 2
// and appends nothing. A short hexadecimal key is likewise noticed only when it runs out.
CombineOutcome PlainCombineByPosition(std::string_view base, std::string_view key,
                                      NumberFormat format, OperationDirection direction,
                                      std::string& result) {
    try {
        for (std::size_t k = 0; k < base.size(); ++k) {
            const int a = Convert(format, base, k);
            const int b = Convert(format, key, k);
            if (format == NumberFormat::Binary && (a > 1 || b > 1)) {
                return {CombineOutcome::Kind::NotBinary, {}, k};
            }
            result += Digit(format, direction, a, b);
        }
    } catch (const Failure& failure) {
        return failure.outcome;
    }
    return {};
}

// The count restarts at 0 whatever the caller passed in, and it makes up the difference between
// the two lengths. Lower-case a-f are removed.
std::string PlainClean(std::string_view text, std::size_t& removed) {
    std::string cleaned;
    removed = 0;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            cleaned += c;
        } else {
            ++removed;
        }
    }
    return cleaned;
}

std::string PlainGroup(std::string_view text) {
    std::string grouped(text);
    // Needed because the loop steps before it tests: with length 0 it would pass the bound and try
    // to insert beyond the end.
    if (grouped.empty()) {
        return grouped;
    }
    std::size_t groupLength = grouped.size();
    std::size_t i = 0;
    do {
        ++i;
        // Blanks count as positions too, so each sixth one is a blank and five characters stand
        // between. "1234567890" becomes "12345 67890", with the bound grown to 11 and no blank at
        // the end.
        if (i % 6 == 0) {
            grouped.insert(i - 1, 1, ' ');
            ++groupLength;
        }
    } while (i != groupLength);
    return grouped;
}

std::string_view PlainDigits(NumberFormat format) {
    switch (format) {
        case NumberFormat::Decimal:
            return "0123456789";
        case NumberFormat::Binary:
            return "01";
        case NumberFormat::Hexadecimal:
            // Both cases are listed because Convert reads both, even though PlainClean keeps only
            // upper case.
            return "0123456789ABCDEFabcdef";
    }
    return "0";
}
