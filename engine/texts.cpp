/*
 * Maps choice indexes to fixed German texts; the returned views point into string literals and so
 * stay valid throughout the run.
 */
#include "engine/texts.h"

std::optional<std::string_view> NumberFormatText(int index) {
    switch (index) {
        case 0:
            return "Dezimal";
        case 1:
            // The escape stops at "r", which is no hexadecimal digit.
            return "Bin\xE4r";  // "Binär": "ä" is byte 0xE4 in code page 1252
        case 2:
            return "Hexadezimal";
        default:
            return std::nullopt;
    }
}

std::string_view DirectionText(int index) {
    return index == 0 ? "Addieren" : "Subtrahieren";
}
