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

// The same written at `out`, which has room for GroupedLength(text.size()) characters.
void GroupInFivesTo(std::string_view text, char* out);
