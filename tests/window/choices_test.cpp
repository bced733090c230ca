// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/choices.h"

#include <gtest/gtest.h>

// Indexes outside 0 to 2, such as -1 and 3, give nullopt, so a caller must check the result before
// using it as text. The texts are single-byte: \xE4 is the ä of "Binär" in Windows-1252.
TEST(NumberFormatText, NamesTheThreeFormatsAndNothingElse) {
    EXPECT_EQ(NumberFormatText(0), "Dezimal");
    EXPECT_EQ(NumberFormatText(1), "Bin\xE4r");
    EXPECT_EQ(NumberFormatText(2), "Hexadezimal");
    EXPECT_EQ(NumberFormatText(-1), std::nullopt);
    EXPECT_EQ(NumberFormatText(3), std::nullopt);
}

// Here no index is invalid: a caller that passes -1 or 7 gets the subtraction text, not nullopt.
TEST(DirectionText, AddsForZeroAndSubtractsForEveryOtherIndex) {
    EXPECT_EQ(DirectionText(0), "Addieren");
    for (int index : {1, -1, 7}) {
        EXPECT_EQ(DirectionText(index), "Subtrahieren") << index;
    }
}

TEST(Choices, ItemIndexesMapToTheEngineInItemOrder) {
    EXPECT_EQ(FormatFromIndex(0), NumberFormat::Decimal);
    EXPECT_EQ(FormatFromIndex(1), NumberFormat::Binary);
    EXPECT_EQ(FormatFromIndex(2), NumberFormat::Hexadecimal);
    EXPECT_EQ(FormatFromIndex(-1), std::nullopt);
    EXPECT_EQ(FormatFromIndex(3), std::nullopt);
    EXPECT_EQ(DirectionFromIndex(0), OperationDirection::Addition);
    EXPECT_EQ(DirectionFromIndex(1), OperationDirection::Subtraction);
    EXPECT_EQ(DirectionFromIndex(-1), OperationDirection::Subtraction);
    // Item n of these lists must name what index n maps to above: item 2 is "Hexadezimal", and
    // index 2 gives Hexadecimal.
    EXPECT_EQ(FormatItems(), (std::vector<std::string>{"Dezimal", "Bin\xE4r", "Hexadezimal"}));
    EXPECT_EQ(DirectionItems(), (std::vector<std::string>{"Addition", "Subtraktion"}));
}
