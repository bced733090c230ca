// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words every part of the engine shares: the number formats, the two directions, what a
// stream digit is and how long a grouped text is. Standard library only, and nothing of the
// engine's own below it, so that every engine include points down to here.

#include <cstddef>
#include <cstdint>

enum class NumberFormat { Decimal = 0, Binary = 1, Hexadecimal = 2 };

enum class OperationDirection { Addition = 0, Subtraction = 1 };

// The value of a byte that is no digit of the format.
inline constexpr std::int8_t kNoDigit = -1;

// Stream digits are "0" to "9" and upper-case "A" to "F", whatever the number format.
constexpr bool IsStreamDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The length of the grouped text of n characters: n + (n - 1) div 5, and 0 for 0.
constexpr std::size_t GroupedLength(std::size_t n) {
    return n == 0 ? 0 : n + (n - 1) / 5;
}
