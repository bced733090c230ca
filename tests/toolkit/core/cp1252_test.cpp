// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Before any Qt header: the engine's tables have a member named as Qt's `slots` macro.
#include "tests/engine/levels.h"

#include "toolkit/core/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughQt) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(Cp1252, MapsTheCharactersThatDifferFromLatin1) {
    EXPECT_EQ(FromCp1252("\x80\x84\x9F\xE4\xDF"), QString::fromUtf8("€„Ÿäß"));
    EXPECT_EQ(ToCp1252(u"Fünfer €"), "F\xFCnfer \x80");
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // A CJK character, and a smiley that takes a surrogate pair: one "?" each.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\xE6\x97\xA5"
                                         "b\xF0\x9F\x98\x80"
                                         "c")),
              "a?b?c");
}

class Cp1252AtEachLevel : public AtEachLevel {};

TEST_P(Cp1252AtEachLevel, LongTextsConvertTheSameWhereverTheirFirstSpecialCharacterIs) {
    // Long plain runs go sixteen characters at a time (by the level's loop): a character outside
    // ASCII or a line break at any place of such a round, a surrogate pair or a CR LF pair across
    // its end, a bare CR as the last character, and a short tail must not be lost.
    struct Case {
        QString inserted;
        std::string converted;  // by ToCp1252
        std::string pasted;     // by ToPastedText
    };
    const Case cases[] = {
        {u"\u00E4"_qs, "\xE4", "\xE4"},
        {u"\u20AC"_qs, "\x80", "\x80"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "?", "?"},
        {u"\r\n"_qs, "\r\n", "\r\n"},
        {u"\n"_qs, "\n", "\r\n"},
        {u"\r"_qs, "\r", "\r\n"},
        {u"\n\n\r"_qs, "\n\n\r", "\r\n\r\n\r\n"},
        {QString::fromUtf8("\r\xF0\x9F\x98\x80\n"), "\r?\n", "\r\n?\r\n"},
    };
    const std::string digits(40, '7');
    for (std::size_t at = 0; at <= digits.size(); ++at) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << at << " " << c.pasted);
            const QString text = QString::fromLatin1(digits.substr(0, at)) + c.inserted +
                                 QString::fromLatin1(digits.substr(at));
            const std::string before = digits.substr(0, at);
            const std::string after = digits.substr(at);
            EXPECT_EQ(ToCp1252(text), before + c.converted + after);
            EXPECT_EQ(ToPastedText(text), before + c.pasted + after);
            EXPECT_EQ(PastedLength(text), before.size() + c.pasted.size() + after.size());
        }
    }
}

QUORVEL_AT_EACH_LEVEL(Cp1252AtEachLevel);

TEST(Cp1252, PastedTextsGetCrLfLineBreaks) {
    for (const auto& [text, expected] : std::initializer_list<std::pair<QString, std::string>>{
             {u"a\nb"_qs, "a\r\nb"},
             {u"a\rb"_qs, "a\r\nb"},
             {u"a\r\nb"_qs, "a\r\nb"},
             {u"\n\r\r\n\n"_qs, "\r\n\r\n\r\n\r\n"},
             {u"1\r"_qs, "1\r\n"},
             {QString(u"a\0b"_qs), std::string("a\0b", 3)},
             {u"F\u00FCnfer \u20AC\n"_qs, "F\xFCnfer \x80\r\n"}}) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(ToPastedText(text), expected);
        EXPECT_EQ(PastedLength(text), expected.size());
    }
}

TEST(Cp1252, APasteLongerThanAPieceMeetsAcrossItsPieces) {
    // A paste goes through the line-break rule in pieces of 16 Ki characters: a surrogate pair
    // or a CR LF across the end of a piece must come out whole, wherever that end falls.
    constexpr qsizetype kPiece = 16 * 1024;
    const std::pair<QString, std::string> inserts[] = {
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "?"},
        {u"\r\n"_qs, "\r\n"},
        {u"\r"_qs, "\r\n"},
        {u"\n"_qs, "\r\n"},
    };
    for (qsizetype at = kPiece - 2; at <= kPiece + 1; ++at) {
        for (const auto& [inserted, pasted] : inserts) {
            SCOPED_TRACE(testing::Message() << at << " " << pasted);
            const QString text = QString(at, u'7') + inserted + QString(kPiece, u'8');
            const std::string expected = std::string(static_cast<std::size_t>(at), '7') + pasted +
                                         std::string(static_cast<std::size_t>(kPiece), '8');
            EXPECT_TRUE(ToPastedText(text) == expected);
            EXPECT_EQ(PastedLength(text), expected.size());
        }
    }
}
