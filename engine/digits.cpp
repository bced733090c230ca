#include "engine/digits.h"

#include "engine/formats.h"

std::int8_t DigitValue(NumberFormat format, unsigned char c) {
    return format == NumberFormat::Hexadecimal ? formats::kHexDigits[c]
                                               : formats::kDecimalDigits[c];
}

std::string DigitConversionText(NumberFormat format, char c) {
    // Hexadecimal digits are converted as "$" and the character.
    if (format == NumberFormat::Hexadecimal) {
        return std::string{'$', c};
    }
    return std::string(1, c);
}
