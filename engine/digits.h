// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text that the integer conversion is given for one character of the three number formats
// (the character itself, or "$" and the character in hexadecimal).

#include <string>

#include "engine/vocabulary.h"

// The text whose conversion fails for a character that is no digit of the format.
std::string DigitConversionText(NumberFormat format, char c);
