/*
 * Checks the German texts for format and direction indices: a format index outside 0 to 2 has no
 * text, while the non-zero direction indices tried all subtract.
 */
#include "engine/texts.h"

#include <gtest/gtest.h>

TEST(NumberFormatText, NamesTheThreeFormatsAndNothingElse) {
    EXPECT_EQ(NumberFormatText(0), "Dezimal");
    EXPECT_EQ(NumberFormatText(1), "Bin\xE4r");
    EXPECT_EQ(NumberFormatText(2), "Hexadezimal");
    EXPECT_EQ(NumberFormatText(-1), std::nullopt);
    EXPECT_EQ(NumberFormatText(3), std::nullopt);
}

TEST(DirectionText, AddsForZeroAndSubtractsForEveryOtherIndex) {
    EXPECT_EQ(DirectionText(0), "Addieren");
    for (int index : {1, -1, 7}) {
        EXPECT_EQ(DirectionText(index), "Subtrahieren") << index;
    }
}
