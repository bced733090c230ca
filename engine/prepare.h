// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Preparing streams: extending a short key and removing what is no stream digit.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/vocabulary.h"

// The key followed by a second copy of itself.
std::string ExtendKey(std::string_view key);

struct CleanedStream {
    std::string text;
    std::size_t removed = 0;
};

CleanedStream CleanStream(std::string_view text);

// The same into a caller's buffer, which is replaced; lets a caller reuse its memory.
std::size_t CleanStreamInto(std::string_view text, std::string& cleaned);

// Whether the text holds nothing but stream digits, so that cleaning it would change nothing:
// read, never copied.
bool HasOnlyStreamDigits(std::string_view text);
