// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/conversion_messages.h"

// Builds the German error texts of the conversion in two steps: ShownCharacter turns one character
// into a form a message can show, and ConversionMessage joins that form, the kind of failure and
// the position into one text. The second inserts what it is given unchanged, so it relies on
// control characters having been replaced by the first.
std::string ShownCharacter(std::string_view character) {
    // A control character: C0 and DEL as one byte, C1 as one byte of code page 1252's unused
    // places or as its two bytes of UTF-8 (C2 80 to C2 9F).
    int code = -1;
    if (character.size() == 1) {
        const auto byte = static_cast<unsigned char>(character[0]);
        if (byte < 32 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
            byte == 0x90 || byte == 0x9D) {
            code = byte;
        }
    } else if (character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
               static_cast<unsigned char>(character[1]) >= 0x80 &&
               static_cast<unsigned char>(character[1]) < 0xA0) {
        // U+0080 to U+009F are encoded as C2 followed by a byte equal to the code point, so
        // nothing needs decoding: C2 85 gives "#133".
        code = static_cast<unsigned char>(character[1]);
    }
    if (code >= 0) {
        std::string shown = "#";
        shown.append(std::to_string(code));
        return shown;
    }
    return std::string(character);
}

std::string ConversionMessage(const ConversionOutcome& outcome, std::string_view shownCharacter) {
    std::string message;
    switch (outcome.kind) {
        case ConversionOutcome::Kind::Done:
            // Returns before the position is appended; otherwise a success would yield a text that
            // is not empty.
            return message;
        case ConversionOutcome::Kind::NoCode:
            message.append("Das Zeichen '")
                .append(shownCharacter)
                .append("' hat keinen Code in der Umwandlungstafel.");
            break;
        case ConversionOutcome::Kind::NotADigit:
            message.append("Das Zeichen '").append(shownCharacter).append("' ist keine Ziffer.");
            break;
        case ConversionOutcome::Kind::InvalidCode:
            message = "Diese Ziffern ergeben keinen Code der Umwandlungstafel.";
            break;
        case ConversionOutcome::Kind::IncompleteCode:
            message = "Der Ziffernstrom endet mitten in einem Code.";
            break;
    }
    message.append(" (Stelle ").append(std::to_string(outcome.position)).append(")");
    return message;
}
