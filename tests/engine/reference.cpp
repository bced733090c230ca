/*
 * Combines, cleans and groups digit texts one character at a time. ReferenceCombine converts each
 * pair of characters with Convert, works out the result with Digit and appends it. A failed
 * conversion leaves the loops as a thrown Failure, whose outcome ReferenceCombine returns. Digits
 * appended before a failure stay in the caller's result.
 */
#include "reference.h"

#include <optional>

#include "engine/convert.h"

namespace {

struct Failure {
    CombineOutcome outcome;
};

// The digit conversion: the character's own text, or "$" and the character in hexadecimal.
// A position past the end of the key is the key having run out.
int Convert(NumberFormat format, std::string_view text, std::size_t position) {
    // The callers loop only up to the base's length, so in practice just the key can run out here.
    if (position >= text.size()) {
        throw Failure{{CombineOutcome::Kind::KeyTooShort, {}, position}};
    }
    const char c = text[position];
    const std::string digit =
        format == NumberFormat::Hexadecimal ? std::string{'$', c} : std::string(1, c);
    try {
        return StrToInt(digit);
    } catch (const EConvertError&) {
        throw Failure{{CombineOutcome::Kind::ConversionError, digit, position}};
    }
}

std::string Digit(NumberFormat format, OperationDirection direction, int a, int b) {
    const bool add = direction == OperationDirection::Addition;
    switch (format) {
        case NumberFormat::Decimal:
            if (add) {
                std::string sum = IntToStr(a + b);
                // Drops the carry: 7 + 8 gives "15", of which "5" remains.
                return sum.size() == 2 ? sum.substr(1) : sum;
            }
            // Borrows without passing it on: 3 - 8 becomes 3 + 10 - 8 = 5.
            return IntToStr(b > a ? a + 10 - b : a - b);
        case NumberFormat::Binary:
            if (add) {
                return IntToStr(a + b > 1 ? 0 : a + b);
            }
            return IntToStr(a - b < 0 ? 1 : a - b);
        case NumberFormat::Hexadecimal:
            if (add) {
                std::string sum = IntToHex(a + b, 1);
                return sum.size() == 2 ? sum.substr(1) : sum;
            }
            return IntToHex(b > a ? a + 16 - b : a - b, 1);
    }
    return {};
}

}  // namespace

CombineOutcome ReferenceCombine(std::string_view base, std::string_view key, NumberFormat format,
                                OperationDirection direction, std::string& result) {
    try {
        // Binary input is converted completely before anything is appended. A character that does
        // not convert therefore wins over an earlier digit above 1, and either failure leaves the
        // result untouched.
        if (format == NumberFormat::Binary) {
            bool marked = false;
            for (std::size_t k = 0; k < base.size(); ++k) {
                const int a = Convert(format, base, k);
                const int b = Convert(format, key, k);
                marked = marked || a > 1 || b > 1;
            }
            if (marked) {
                return {CombineOutcome::Kind::NotBinary, {}, 0};
            }
        }
        // Hexadecimal compares the lengths before converting, so a short key is reported even if
        // an earlier character is invalid. Decimal notices only on reaching the key's end, with
        // the digits before it already appended.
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

std::string ReferenceClean(std::string_view text, std::size_t& removed) {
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

std::string ReferenceGroup(std::string_view text) {
    // Step by step: a blank inserted at every sixth position while the bound grows.
    std::string grouped(text);
    // The loop below tests its bound after the step, so an empty text would run past it.
    if (grouped.empty()) {
        return grouped;
    }
    std::size_t groupLength = grouped.size();
    std::size_t i = 0;
    do {
        ++i;
        if (i % 6 == 0) {
            // The inserted blank counts as a position itself, which leaves groups of five:
            // "1234567" becomes "12345 67" at i = 6, and the bound grows from 7 to 8.
            grouped.insert(i - 1, 1, ' ');
            ++groupLength;
        }
    } while (i != groupLength);
    return grouped;
}
