#include "plain.h"

#include <array>

namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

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
    if (significant.size() > largest.size() ||
        (significant.size() == largest.size() && significant > largest)) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : significant) {
        value = value * 10 + (c - '0');
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// The hexadecimal reading: the eight digits are the value's 32 bits, the top one the sign.
std::optional<std::int32_t> ReadHexadecimal(std::string_view text) {
    constexpr std::array<std::string_view, 5> kPrefixes = {"$", "x", "X", "0x", "0X"};
    for (std::string_view prefix : kPrefixes) {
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
    return "'" + std::string(text) + "' ist kein g\xFCltiger Integerwert";
}

std::string PlainExtendKey(std::string_view key) {
    return std::string(key) + std::string(key);
}
