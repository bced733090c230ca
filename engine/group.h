#pragma once

// Groups of five: the text cut into groups of five characters joined by single blanks.

#include <cstddef>
#include <string>
#include <string_view>

// The length of the grouped text of n characters: n + (n - 1) div 5, and 0 for 0.
constexpr std::size_t GroupedLength(std::size_t n) {
    return n == 0 ? 0 : n + (n - 1) / 5;
}

std::string GroupInFives(std::string_view text);

// The same into a caller's buffer, which is replaced.
void GroupInFivesInto(std::string_view text, std::string& grouped);
