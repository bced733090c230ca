#pragma once

// The status texts of the two choices. Code page 1252, like every text of the engine.

#include <optional>
#include <string_view>

// "Dezimal", "Binär", "Hexadezimal" for 0, 1, 2; no text for any other index.
std::optional<std::string_view> NumberFormatText(int index);

// "Addieren" for 0, "Subtrahieren" for every other index.
std::string_view DirectionText(int index);
