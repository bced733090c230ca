// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/messages.h"

namespace cli {

std::string ShownText(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        // Plain char may be signed: without the cast, byte 0xFC could arrive as -4 and be printed
        // so instead of as 252.
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code < 127) {
            shown.push_back(c);
        } else {
            // Works per byte, so a two-byte UTF-8 "ü" gives "#195#188". A literal "#" passes
            // unchanged, so the result cannot be turned back into the input.
            shown.push_back('#');
            shown += std::to_string(code);
        }
    }
    return shown;
}

// Inserts `shownCharacter` unfiltered, so the caller must have made it fit for a terminal.
std::string ConversionErrorMessage(std::string_view shownCharacter, std::uint64_t position) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string.
    std::string message = "'";
    message += shownCharacter;
    message += "' ist kein gültiger Integerwert. (Stelle ";
    message += std::to_string(position);
    message += ")";
    return message;
}

std::string NotBinaryMessage(std::uint64_t position) {
    return "... der Ziffernstrom einer der Eingabestrings enthält keine Binärzahlen! (Stelle " +
           std::to_string(position) + ")";
}

// Compares nothing itself; both lengths share a type, so swapped arguments would compile
// unnoticed. 5 and 8 give "5 gegen 8 Zeichen".
std::string ShortKeyMessage(std::uint64_t keyLength, std::uint64_t baseLength) {
    return "... der Key-Strom ist kürzer als der Basis-Strom: " + std::to_string(keyLength) +
           " gegen " + std::to_string(baseLength) + " Zeichen. Fügen Sie weitere Key-Ziffern ein!";
}

std::string CleanedMessage(std::uint64_t removed) {
    return "... beachten Sie, dass Ihr Eingabezahlenstrom verändert wurde! (" +
           std::to_string(removed) + " Zeichen entfernt)";
}

}  // namespace cli
