// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/digits.h"

std::string DigitConversionText(NumberFormat format, char c) {
    // Hexadecimal digits are converted as "$" and the character.
    if (format == NumberFormat::Hexadecimal) {
        return std::string{'$', c};
    }
    return std::string(1, c);
}
