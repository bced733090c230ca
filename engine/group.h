// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Groups of five: the text cut into groups of five characters joined by single blanks.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/vocabulary.h"

std::string GroupInFives(std::string_view text);

// The same into a caller's buffer, which is replaced.
void GroupInFivesInto(std::string_view text, std::string& grouped);

// The same a piece at a time: writes the grouped text at `out` from `from` on (0, or where the
// call before stopped) up to at least `to`, and gives where it stopped: after a group's blank,
// or at the end of the grouped text.
std::size_t GroupInFivesPiece(std::string_view text, char* out, std::size_t from, std::size_t to);
