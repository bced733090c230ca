// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/choices.h"

#include <array>

namespace {

// In item order: the index of an entry is its item index.
constexpr std::array kFormats{NumberFormat::Decimal, NumberFormat::Binary,
                              NumberFormat::Hexadecimal};
// Addition has to stay first: DirectionFromIndex does not read this array but takes index 0 for
// addition by itself.
constexpr std::array kDirections{OperationDirection::Addition, OperationDirection::Subtraction};

}  // namespace

std::optional<NumberFormat> FormatFromIndex(int itemIndex) {
    // Checked while still signed: -1, no item chosen, would turn into a huge index in the cast
    // below.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(kFormats.size())) {
        return std::nullopt;
    }
    return kFormats[static_cast<std::size_t>(itemIndex)];
}

OperationDirection DirectionFromIndex(int itemIndex) {
    return itemIndex == 0 ? OperationDirection::Addition : OperationDirection::Subtraction;
}

std::string_view FormatItemText(NumberFormat format) {
    switch (format) {
        case NumberFormat::Decimal:
            return "Dezimal";
        case NumberFormat::Binary:
            // The escape ends at "r" because that is no hexadecimal digit; a letter from a to f
            // there would be read as part of it.
            return "Bin\xE4r";  // "Binär": "ä" is byte 0xE4 in code page 1252
        case NumberFormat::Hexadecimal:
            return "Hexadezimal";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// The view points into a string literal, so it stays valid after the call.
std::optional<std::string_view> NumberFormatText(int index) {
    if (const std::optional<NumberFormat> format = FormatFromIndex(index)) {
        return FormatItemText(*format);
    }
    return std::nullopt;
}

std::string_view DirectionItemText(OperationDirection direction) {
    return direction == OperationDirection::Addition ? "Addition" : "Subtraktion";
}

std::string_view DirectionCommandText(OperationDirection direction) {
    return direction == OperationDirection::Addition ? "Addieren" : "Subtrahieren";
}

std::string_view DirectionText(int index) {
    return DirectionCommandText(DirectionFromIndex(index));
}

std::vector<std::string> FormatItems() {
    std::vector<std::string> items;
    // Built from the array that FormatFromIndex reads, so item 2, "Hexadezimal", maps back to
    // Hexadecimal.
    for (NumberFormat format : kFormats) {
        items.emplace_back(FormatItemText(format));
    }
    return items;
}

std::vector<std::string> DirectionItems() {
    std::vector<std::string> items;
    for (OperationDirection direction : kDirections) {
        // Constructs the string in place; a string_view does not convert to std::string
        // implicitly, so push_back would not compile.
        items.emplace_back(DirectionItemText(direction));
    }
    return items;
}
