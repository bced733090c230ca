// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The German messages of failed conversions: every kind, with the character and the position.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/conversion_messages.h"

namespace {

using Kind = ConversionOutcome::Kind;

struct MessageCase {
    ConversionOutcome outcome;
    std::string_view shown;
    std::string_view message;
};

TEST(ConversionMessage, NamesTheKindTheCharacterAndThePosition) {
    const MessageCase cases[] = {
        {{Kind::NoCode, 0x80, 17},
         "\x80",
         "Das Zeichen '\x80' hat keinen Code in der Umwandlungstafel. (Stelle 17)"},
        {{Kind::NoCode, 0xE2, 3},
         "\xE2\x82\xAC",
         "Das Zeichen '\xE2\x82\xAC' hat keinen Code in der Umwandlungstafel. (Stelle 3)"},
        {{Kind::NotADigit, 0, 1}, "#0", "Das Zeichen '#0' ist keine Ziffer. (Stelle 1)"},
        // The character is not the message's to name for these two.
        {{Kind::InvalidCode, 0, 5'000'000'000},
         "",
         "Diese Ziffern ergeben keinen Code der Umwandlungstafel. (Stelle 5000000000)"},
        {{Kind::IncompleteCode, 0, 12},
         "",
         "Der Ziffernstrom endet mitten in einem Code. (Stelle 12)"},
        {{Kind::Done, 0, 0}, "", ""},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(ConversionMessage(c.outcome, c.shown), c.message);
    }
}

TEST(ShownCharacter, WritesControlCharactersAsTheirCodeAndOthersAsTheyAre) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {std::string_view("\0", 1), "#0"},
        {"\r", "#13"},
        {"\x1F", "#31"},
        {" ", " "},
        {"'", "'"},
        {"\x80", "\x80"},  // the euro sign of code page 1252
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\x7F", "#127"},
        {"\x81", "#129"},  // a place code page 1252 leaves to C1
        {"\xC2\x85", "#133"},
        {"\xC2\x9F", "#159"},
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xC3\xA4", "\xC3\xA4"},
    };
    for (const auto& [character, shown] : cases) {
        EXPECT_EQ(ShownCharacter(character), shown);
    }
}

}  // namespace
