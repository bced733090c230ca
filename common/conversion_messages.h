// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a failed conversion through the table tells the user, in German, for the window and for
// quorvel-stream alike. The texts are plain ASCII, so they read the same in code page 1252 and
// in UTF-8; only the character a message names comes in the caller's encoding.

#include <string>
#include <string_view>

#include "engine/conversion_table.h"

// A character as a message names it, in both programs: a control character (C0, DEL, C1) as "#"
// and its decimal code, so that nothing in a message is invisible, cuts it short or steers a
// terminal; any other as it is. `character` is one character in the caller's encoding (one
// byte, or the bytes of one UTF-8 character).
std::string ShownCharacter(std::string_view character);

// The whole message of a failed outcome with its position, e.g. "Das Zeichen '#0' ist keine
// Ziffer. (Stelle 7)". `shownCharacter` is the failing character as ShownCharacter gives it; the
// kinds that name no character ignore it. A successful outcome has no message: empty.
std::string ConversionMessage(const ConversionOutcome& outcome, std::string_view shownCharacter);
