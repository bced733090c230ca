// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = PadReadOutcome::Kind;
using Selected = PadSelection::Kind;

// Builds a sheet by hand. Callers pass empty digits with used = true, since that is how a burned
// sheet looks after reading and after marking; a book is named just for the sheets of a pair.
PadSheet Sheet(std::uint32_t indicator, bool used, std::string digits,
               PadBook book = PadBook::None) {
    return {.indicator = indicator, .used = used, .digits = std::move(digits), .book = book};
}

// A pad as made before the head line: no identity, one-way.
Pad OldPad(std::vector<PadSheet> sheets) {
    // With no identity and no copy the pad is written without a head line, so its text starts
    // straight at the first "Blatt".
    return {.sheets = std::move(sheets), .identity = {}, .copy = PadBook::None};
}

// Ten groups of five digits, the most a digit line may hold. A shorter line ends its sheet, so the
// cases below use this one wherever a sheet has to go on to another line.
const std::string kFullLine = "01234 56789 01234 56789 01234 56789 01234 56789 01234 56789";

// A sheet of twelve groups (a full line and a short one), a used sheet, a sheet of one group.
const std::string kPadText = "Blatt 48213\n" + kFullLine +
                             "\n"
                             "11111 22222\n"
                             "\n"
                             "Blatt 00716 verbraucht\n"
                             "\n"
                             "Blatt 99999\n"
                             "33333\n";

// The same pad as kPadText in memory: groups lose their blanks and lines their breaks. Indicators
// are numbers, so "00716" in the text is 716 here.
Pad FixturePad() {
    std::string first;
    // Five times ten digits make the 50 of the full line; the ten digits added below are its short
    // second line, 60 digits or twelve groups in all.
    for (int i = 0; i < 5; ++i) {
        first += "0123456789";
    }
    return OldPad({Sheet(48213, false, first + "1111122222"), Sheet(716, true, ""),
                   Sheet(99999, false, "33333")});
}

TEST(PadText, ReadsAndWritesTheForm) {
    Pad pad;
    ASSERT_EQ(ParsePad(kPadText, pad), PadReadOutcome{});
    EXPECT_EQ(pad, FixturePad());
    // The old content has to be gone afterwards: WritePadText replaces the string and does not
    // append to it.
    std::string text = "old";
    WritePadText(FixturePad(), text);
    EXPECT_EQ(text, kPadText);
}

// Round trip in both directions, pad to text to pad and back to the same text. 23 groups make two
// full lines and one of three, 10 make exactly one full line, and 1 makes just a short line.
TEST(PadText, AMadePadReadsBackAsWritten) {
    // Ten groups end on a full line, so the next sheet follows a full line straight away.
    for (const std::size_t groups : {1u, 10u, 23u}) {
        Pad made = MakePad(30, groups);
        // Decrypting zero digits takes the named sheet alone, which is a short way to burn one
        // chosen sheet. The written form then holds a used sheet among unused ones.
        MarkSheetsUsed(made, SelectSheetsToDecrypt(made, made.sheets[4].indicator, 0));
        std::string text;
        WritePadText(made, text);
        Pad read;
        ASSERT_EQ(ParsePad(text, read), PadReadOutcome{}) << groups << " groups";
        EXPECT_EQ(read, made);
        std::string again;
        WritePadText(read, again);
        EXPECT_EQ(again, text);
    }
}

// The head's letter becomes the pad's copy and the letter after each indicator the sheet's book,
// and the two are independent: copy B lists sheets of book A as well. In a used sheet's header the
// letter comes before "verbraucht".
TEST(PadText, APairReadsAndWritesItsHeadAndBooks) {
    const std::string text =
        "Quorvel-Block 0123456789 Ausfertigung B\n"
        "\n"
        "Blatt 04515 A\n"
        "11111\n"
        "\n"
        "Blatt 20675 B verbraucht\n"
        "\n"
        "Blatt 00001 B\n"
        "22222 33333\n";
    const Pad expected{
        .sheets = {Sheet(4515, false, "11111", PadBook::A), Sheet(20675, true, "", PadBook::B),
                   Sheet(1, false, "2222233333", PadBook::B)},
        .identity = "0123456789",
        .copy = PadBook::B};
    // Reading and writing are checked against the same literal text, so a change to the form that
    // both sides share still shows.
    Pad pad;
    ASSERT_EQ(ParsePad(text, pad), PadReadOutcome{});
    EXPECT_EQ(pad, expected);
    std::string written;
    WritePadText(pad, written);
    EXPECT_EQ(written, text);
}

// The byte order mark and the carriage returns are dropped on reading, each alone and both
// together, and before a head line too. WritePadText gives back plain line feeds with no mark.
TEST(PadText, AnEditorsByteOrderMarkAndCrLfAreReadAndNotWrittenBack) {
    std::string crLf;
    for (const char c : kPadText) {
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    for (const std::string& text : {"\xEF\xBB\xBF" + kPadText, crLf, "\xEF\xBB\xBF" + crLf,
                                    "\xEF\xBB\xBFQuorvel-Block 0123456789\r\n\r\n" + crLf}) {
        Pad pad;
        ASSERT_EQ(ParsePad(text, pad), PadReadOutcome{}) << text;
        // Compares the sheets and not the whole pad, because the text with a head line also sets
        // an identity that the fixture lacks.
        EXPECT_EQ(pad.sheets, FixturePad().sheets);
        std::string written;
        WritePadText(pad, written);
        EXPECT_EQ(written.find_first_of("\r\xEF"), std::string::npos);
    }
}

TEST(MakePad, APairHasBothBooksAndOneIdentity) {
    const Pad a = MakePadPair(40, 2);
    // The first argument counts the sheets of one book, so 40 gives 80 sheets: indexes 0 to 39 are
    // book A and 40 to 79 book B. The pad returned is copy A.
    ASSERT_EQ(a.sheets.size(), 80u);
    EXPECT_EQ(a.copy, PadBook::A);
    ASSERT_EQ(a.identity.size(), kPadIdentityLength);
    EXPECT_EQ(a.identity.find_first_not_of("0123456789"), std::string::npos);
    std::vector<std::uint32_t> indicators;
    for (std::size_t i = 0; i < a.sheets.size(); ++i) {
        EXPECT_EQ(a.sheets[i].book, i < 40 ? PadBook::A : PadBook::B) << i;
        indicators.push_back(a.sheets[i].indicator);
    }
    // adjacent_find sees just neighbours, so equal indicators must be sorted next to each other
    // first. They must differ across both books, because a receiver looks a sheet up by its
    // indicator alone.
    std::ranges::sort(indicators);
    EXPECT_EQ(std::ranges::adjacent_find(indicators), indicators.end());
    EXPECT_NE(MakePadPair(1, 1).identity, MakePadPair(1, 1).identity);
    const Pad oneWay = MakePad(3, 1);
    EXPECT_EQ(oneWay.copy, PadBook::None);
    EXPECT_EQ(oneWay.identity.size(), kPadIdentityLength);
}

// A text that ParsePad must refuse, with the reason and the place it has to report.
struct RejectedPad {
    // Becomes part of the test's name, so it must be unique in the list and hold just letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    std::string text;
    Kind kind;
    std::size_t line;
};

class RejectedPadText : public testing::TestWithParam<RejectedPad> {};

// The pad starts out filled rather than empty, so a parser that stored the sheets read before the
// error would be caught.
TEST_P(RejectedPadText, NamesTheWrongLineAndKeepsThePad) {
    Pad pad = FixturePad();
    EXPECT_EQ(ParsePad(GetParam().text, pad), (PadReadOutcome{GetParam().kind, GetParam().line}));
    EXPECT_EQ(pad, FixturePad());
}

// Missing digits are reported at the header that lacks them, a missing separator at the line found
// in its place, and a missing sheet at the last line. Where two faults meet, the rows fix which
// one wins: CutOffLine has neither whole groups nor a line feed and is a BadDigitLine, while a
// header after a full line is SeparatorExpected although digits could also stand there. A used
// sheet counts for DuplicateIndicator like an unused one.
INSTANTIATE_TEST_SUITE_P(
    Rows, RejectedPadText,
    testing::Values(
        RejectedPad{"EmptyText", "", Kind::NoSheet, 1},
        RejectedPad{"LowerCaseHeader", "blatt 12345\n11111\n", Kind::HeaderExpected, 1},
        RejectedPad{"FourDigitIndicator", "Blatt 1234\n11111\n", Kind::HeaderExpected, 1},
        RejectedPad{"SixDigitIndicator", "Blatt 123456\n11111\n", Kind::HeaderExpected, 1},
        RejectedPad{"BlankAfterHeader", "Blatt 12345 \n11111\n", Kind::HeaderExpected, 1},
        RejectedPad{"OtherWordForUsed", "Blatt 12345 benutzt\n", Kind::HeaderExpected, 1},
        RejectedPad{"DigitsWhereASheetStarts", "11111\n", Kind::HeaderExpected, 1},
        RejectedPad{"SecondSheetWithoutHeader", "Blatt 12345\n11111\n\n22222\n",
                    Kind::HeaderExpected, 4},
        RejectedPad{"IndicatorTwice", "Blatt 12345\n11111\n\nBlatt 12345 verbraucht\n",
                    Kind::DuplicateIndicator, 4},
        RejectedPad{"UnusedSheetAtTheEnd", "Blatt 12345 verbraucht\n\nBlatt 23456\n",
                    Kind::DigitsExpected, 3},
        RejectedPad{"UnusedSheetBeforeAnEmptyLine", "Blatt 12345\n\nBlatt 23456\n11111\n",
                    Kind::DigitsExpected, 1},
        RejectedPad{"UnusedSheetBeforeAHeader", "Blatt 12345\nBlatt 23456\n11111\n",
                    Kind::DigitsExpected, 1},
        RejectedPad{"ShortGroup", "Blatt 12345\n11111 2222\n", Kind::BadDigitLine, 2},
        RejectedPad{"LongGroup", "Blatt 12345\n111112\n", Kind::BadDigitLine, 2},
        RejectedPad{"TwoBlanks", "Blatt 12345\n11111  22222\n", Kind::BadDigitLine, 2},
        RejectedPad{"TabBetweenGroups", "Blatt 12345\n11111\t22222\n", Kind::BadDigitLine, 2},
        RejectedPad{"LeadingBlank", "Blatt 12345\n 11111\n", Kind::BadDigitLine, 2},
        RejectedPad{"TrailingBlank", "Blatt 12345\n11111 \n", Kind::BadDigitLine, 2},
        RejectedPad{"Letter", "Blatt 12345\n11111 2222A\n", Kind::BadDigitLine, 2},
        RejectedPad{"ElevenGroups", "Blatt 12345\n" + kFullLine + " 11111\n", Kind::BadDigitLine,
                    2},
        RejectedPad{"CutOffLine", "Blatt 12345\n" + kFullLine + "\n111", Kind::BadDigitLine, 3},
        RejectedPad{"DigitsOfAUsedSheet", "Blatt 12345 verbraucht\n11111\n",
                    Kind::SeparatorExpected, 2},
        RejectedPad{"LineAfterAShortLine", "Blatt 12345\n11111\n22222\n", Kind::SeparatorExpected,
                    3},
        RejectedPad{"HeaderAfterAShortLine", "Blatt 12345\n11111\nBlatt 23456 verbraucht\n",
                    Kind::SeparatorExpected, 3},
        RejectedPad{"HeaderAfterAFullLine",
                    "Blatt 12345\n" + kFullLine + "\nBlatt 23456 verbraucht\n",
                    Kind::SeparatorExpected, 3},
        RejectedPad{"EmptyFirstLine", "\nBlatt 12345 verbraucht\n", Kind::EmptyLine, 1},
        RejectedPad{"TwoEmptyLines", "Blatt 12345\n11111\n\n\nBlatt 23456\n22222\n",
                    Kind::EmptyLine, 4},
        RejectedPad{"EmptyLastLine", "Blatt 12345\n11111\n\n", Kind::EmptyLine, 3},
        RejectedPad{"HeadWithoutIdentity", "Quorvel-Block\n\nBlatt 12345\n11111\n",
                    Kind::HeadExpected, 1},
        RejectedPad{"HeadWithShortIdentity", "Quorvel-Block 123456789\n\nBlatt 12345\n11111\n",
                    Kind::HeadExpected, 1},
        RejectedPad{"HeadWithCopyC",
                    "Quorvel-Block 1234567890 Ausfertigung C\n\nBlatt 12345 C\n11111\n",
                    Kind::HeadExpected, 1},
        RejectedPad{"HeadWithoutEmptyLine", "Quorvel-Block 1234567890\nBlatt 12345\n11111\n",
                    Kind::SeparatorExpected, 2},
        RejectedPad{"HeadAlone", "Quorvel-Block 1234567890\n\n", Kind::NoSheet, 2},
        RejectedPad{"HeadWithoutAnything", "Quorvel-Block 1234567890\n", Kind::NoSheet, 1},
        RejectedPad{"PairSheetWithoutBook",
                    "Quorvel-Block 1234567890 Ausfertigung A\n\nBlatt 12345\n11111\n",
                    Kind::HeaderExpected, 3},
        RejectedPad{"OneWaySheetWithBook", "Quorvel-Block 1234567890\n\nBlatt 12345 A\n11111\n",
                    Kind::HeaderExpected, 3},
        RejectedPad{"OldPadSheetWithBook", "Blatt 12345 A\n11111\n", Kind::HeaderExpected, 1},
        RejectedPad{"LoneCarriageReturn", "Blatt 12345\n11111\r22222\n", Kind::BadDigitLine, 2},
        RejectedPad{"NoFinalLineFeed", "Blatt 12345\n11111", Kind::MissingLineEnd, 2},
        RejectedPad{"NoFinalLineFeedAfterUsedSheet", "Blatt 12345 verbraucht", Kind::MissingLineEnd,
                    1}),
    [](const testing::TestParamInfo<RejectedPad>& row) { return std::string(row.param.name); });

// The text form always has five digits, filled with zeros on the left, and parsing takes exactly
// that form. "0716" is refused although its number would be clear, so each indicator has one
// spelling.
TEST(PadIndicators, TextAndValue) {
    EXPECT_EQ(IndicatorText(0), "00000");
    EXPECT_EQ(IndicatorText(716), "00716");
    EXPECT_EQ(IndicatorText(99999), "99999");
    EXPECT_EQ(ParseIndicator("00716"), 716u);
    for (const char* wrong : {"", "0716", "007160", "0071a", "0071 "}) {
        EXPECT_EQ(ParseIndicator(wrong), std::nullopt) << wrong;
    }
}

// Checks pads of 1000 sheets and one of the largest size for indicators that are in range,
// distinct and not in rising order.
TEST(MakePad, IndicatorsAreUniqueAndNoSerial) {
    std::vector<Pad> pads;
    for (int i = 0; i < 100; ++i) {
        pads.push_back(MakePad(1000, 1));
    }
    // The largest pad draws a tenth of all indicators, so it meets clashes by the hundred.
    pads.push_back(MakePad(kPadMaxSheets, 1));
    for (const Pad& pad : pads) {
        std::vector<std::uint32_t> indicators;
        for (const PadSheet& sheet : pad.sheets) {
            ASSERT_LT(sheet.indicator, kPadIndicatorCount);
            indicators.push_back(sheet.indicator);
        }
        // Has to run before the sort below, which would make it fail for any pad. A thousand or
        // more random indicators come out in rising order with a chance too small to matter.
        EXPECT_FALSE(std::ranges::is_sorted(indicators));
        std::ranges::sort(indicators);
        EXPECT_EQ(std::ranges::adjacent_find(indicators), indicators.end());
    }
}

// A chi-square test on the digit counts, over a sample large enough that a small bias in the draw
// adds up.
TEST(MakePad, SheetsHoldUniformKeyDigits) {
    constexpr std::size_t kSheets = 2000, kGroups = 100;
    const Pad pad = MakePad(kSheets, kGroups);
    ASSERT_EQ(pad.sheets.size(), kSheets);
    // One counter for each byte value, not ten, so that a byte other than a digit is counted and
    // found below instead of indexing past the end.
    std::array<std::size_t, 256> seen{};
    for (const PadSheet& sheet : pad.sheets) {
        ASSERT_FALSE(sheet.used);
        ASSERT_EQ(sheet.digits.size(), kGroups * kPadGroupLength);
        for (const unsigned char c : sheet.digits) {
            ++seen[c];
        }
    }
    // How often each digit should appear: with groups of five, 2000 * 100 * 5 / 10 = 100000. A
    // digit seen 100300 times then adds 300 * 300 / 100000 = 0.9 to the sum.
    const double expected = kSheets * kGroups * kPadGroupLength / 10.0;
    double chiSquare = 0;
    for (char c = '0'; c <= '9'; ++c) {
        const double diff = static_cast<double>(seen[static_cast<unsigned char>(c)]) - expected;
        chiSquare += diff * diff / expected;
        // Clearing the ten digit counters leaves the array all zero unless some other byte was
        // seen, which the comparison after the loop relies on.
        seen[static_cast<unsigned char>(c)] = 0;
    }
    EXPECT_EQ(seen, (std::array<std::size_t, 256>{}));  // nothing but decimal digits
    EXPECT_LT(chiSquare, 44.82);  // exceeded by chance with p < 1e-6 at 9 degrees of freedom
}

TEST(MakePad, SizesOutOfRangeAreRefused) {
    EXPECT_THROW(MakePad(0, 1), std::invalid_argument);
    EXPECT_THROW(MakePad(kPadMaxSheets + 1, 1), std::invalid_argument);
    EXPECT_THROW(MakePad(1, 0), std::invalid_argument);
    // Five digits for each of SIZE_MAX / 4 groups is more than size_t can count. The request must
    // end in bad_alloc, and a wrapped product must not turn it into a small pad.
    EXPECT_THROW(MakePad(2, SIZE_MAX / 4), std::bad_alloc);
}

// Unused sheets of 10, 5 and 10 digits with used ones before, between and after them.
Pad SelectionPad() {
    // The expected selections name these sheets by index: the unused ones are 1, 3 and 4, with 25
    // digits together.
    return OldPad({Sheet(11111, true, ""), Sheet(22222, false, "0123456789"),
                   Sheet(33333, true, ""), Sheet(44444, false, "55555"),
                   Sheet(55555, false, "9876543210"), Sheet(66666, true, "")});
}

// One call of a selection rule on SelectionPad and its whole result.
struct SelectionCase {
    const char* name;
    std::optional<std::uint32_t> indicator;  // none: the sender's rule
    std::size_t digits;
    // In order: the kind, the indexes into the pad's sheets (not indicators), the digits asked for
    // and the digits lacking. 26 wanted of 25 unused gives {TooFewDigits, {}, 26, 1}.
    PadSelection expected;
};

class SheetSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(SheetSelection, TakesTheSheetsTheRuleNames) {
    const SelectionCase& row = GetParam();
    const Pad pad = SelectionPad();
    const PadSelection selection = row.indicator
                                       ? SelectSheetsToDecrypt(pad, *row.indicator, row.digits)
                                       : SelectSheetsToEncrypt(pad, row.digits);
    EXPECT_EQ(selection, row.expected);
}

// The sender starts at the first unused sheet, the receiver at the named one, and both go on over
// unused sheets until the digits suffice. Encrypting 11 takes 10 from sheet 1, passes used sheet 2
// and takes 1 from sheet 3. Decrypting 20 from 44444 finds 5 + 10 = 15 and lacks 5. Zero digits
// still take one sheet, and a failed selection lists none.
INSTANTIATE_TEST_SUITE_P(
    Rows, SheetSelection,
    testing::Values(
        SelectionCase{"EncryptNothingStillTakesASheet", {}, 0, {Selected::Taken, {1}, 0, 0}},
        SelectionCase{"EncryptOneWholeSheet", {}, 10, {Selected::Taken, {1}, 10, 0}},
        SelectionCase{"EncryptSkipsAUsedSheet", {}, 11, {Selected::Taken, {1, 3}, 11, 0}},
        SelectionCase{"EncryptEveryUnusedDigit", {}, 25, {Selected::Taken, {1, 3, 4}, 25, 0}},
        SelectionCase{"EncryptOneDigitTooMany", {}, 26, {Selected::TooFewDigits, {}, 26, 1}},
        SelectionCase{"DecryptFromTheNamedSheet", 44444, 5, {Selected::Taken, {3}, 5, 0}},
        SelectionCase{"DecryptIntoTheNextSheet", 44444, 6, {Selected::Taken, {3, 4}, 6, 0}},
        SelectionCase{"DecryptOnlyTheIndicator", 55555, 0, {Selected::Taken, {4}, 0, 0}},
        SelectionCase{
            "DecryptLongerThanTheSheetsAfter", 44444, 20, {Selected::TooFewDigits, {}, 20, 5}},
        SelectionCase{"DecryptAUsedSheet", 33333, 5, {Selected::SheetUsed, {}, 5, 0}},
        SelectionCase{
            "DecryptAnUnknownIndicator", 12345, 5, {Selected::UnknownIndicator, {}, 5, 0}}),
    [](const testing::TestParamInfo<SelectionCase>& row) { return std::string(row.param.name); });

// Even zero digits need a sheet, so an exhausted pad gives NoUnusedSheet instead of an empty
// selection. This kind also comes before TooFewDigits: asked for 7, it reports all 7 as lacking.
TEST(SheetSelection, APadUsedUpHasNoSheetForTheIndicator) {
    const Pad pad = OldPad({Sheet(11111, true, ""), Sheet(22222, true, "")});
    EXPECT_EQ(SelectSheetsToEncrypt(pad, 0), (PadSelection{Selected::NoUnusedSheet, {}, 0, 0}));
    EXPECT_EQ(SelectSheetsToEncrypt(pad, 7), (PadSelection{Selected::NoUnusedSheet, {}, 7, 7}));
}

TEST(SheetSelection, KeyDigitsAreTheSheetsInOrderAndTheSheetsBurn) {
    Pad pad = SelectionPad();
    const PadSelection selection = SelectSheetsToEncrypt(pad, 12);
    // Not empty, to show that the key digits are appended after what the string already holds.
    std::string key = "x";
    AppendKeyDigits(pad, selection, key);
    // Twelve digits: all ten of sheet 1, then the first two of the five in sheet 3.
    EXPECT_EQ(key, "x012345678955");
    // Still all 25: taking the key does not burn the sheets. MarkSheetsUsed is a step of its own,
    // and it must come second because it erases the digits that AppendKeyDigits copies.
    EXPECT_EQ(UnusedDigits(pad), 25u);

    MarkSheetsUsed(pad, selection);
    Pad expected = SelectionPad();
    expected.sheets[1] = Sheet(22222, true, "");
    expected.sheets[3] = Sheet(44444, true, "");  // its last three digits burn with it
    EXPECT_EQ(pad, expected);
    EXPECT_EQ(UnusedDigits(pad), 10u);
    // Sheets 1 and 3 are burned, so the next message starts at sheet 4 and not at the three digits
    // left over in sheet 3.
    EXPECT_EQ(SelectSheetsToEncrypt(pad, 1).sheets, std::vector<std::size_t>{4});
}

// A pair's copy A: books A and B interleaved in file order, so that a rule that strays into the
// other book shows.
Pad PairPad(PadBook copy) {
    // Both copies hold the same sheets and differ just in the copy letter. Book A is at indexes 0,
    // 2 (used) and 3, book B at 1 and 4, with ten unused digits in each.
    return {.sheets = {Sheet(10001, false, "11111", PadBook::A),
                       Sheet(20001, false, "22222", PadBook::B), Sheet(10002, true, "", PadBook::A),
                       Sheet(10003, false, "33333", PadBook::A),
                       Sheet(20002, false, "44444", PadBook::B)},
            .identity = "1234567890",
            .copy = copy};
}

TEST(SheetSelection, EachCopyOfAPairSendsFromItsOwnBookAndReadsThePartners) {
    const Pad a = PairPad(PadBook::A);
    const Pad b = PairPad(PadBook::B);
    EXPECT_EQ(SelectSheetsToEncrypt(a, 10), (PadSelection{Selected::Taken, {0, 3}, 10, 0}));
    EXPECT_EQ(SelectSheetsToEncrypt(b, 10), (PadSelection{Selected::Taken, {1, 4}, 10, 0}));
    // The pad still has 20 unused digits, but just the ten of book A count for copy A, so eleven
    // lack one.
    EXPECT_EQ(SelectSheetsToEncrypt(a, 11), (PadSelection{Selected::TooFewDigits, {}, 11, 1}));
    // The receiver follows the sender's book past the other book's sheets.
    EXPECT_EQ(SelectSheetsToDecrypt(b, 10001, 10), (PadSelection{Selected::Taken, {0, 3}, 10, 0}));
    EXPECT_EQ(SelectSheetsToDecrypt(a, 20001, 10), (PadSelection{Selected::Taken, {1, 4}, 10, 0}));
    EXPECT_EQ(SelectSheetsToDecrypt(a, 10001, 5).kind, Selected::OwnBook);
    // Sheet 10002 is also used, yet the answer is OwnBook: the book is checked before the used
    // mark.
    EXPECT_EQ(SelectSheetsToDecrypt(a, 10002, 5).kind, Selected::OwnBook);
    EXPECT_EQ(SelectSheetsToDecrypt(b, 20002, 5).kind, Selected::OwnBook);
    EXPECT_EQ(CountUnused(a, PadBook::A).sheets, 2u);
    EXPECT_EQ(CountUnused(a, PadBook::B).digits, 10u);

    // Works on a copy, and burns both unused sheets of book A. The ten digits left in book B must
    // not be offered to this sender, hence NoUnusedSheet below.
    Pad usedUp = a;
    MarkSheetsUsed(usedUp, SelectSheetsToEncrypt(usedUp, 10));
    EXPECT_EQ(SelectSheetsToEncrypt(usedUp, 1).kind, Selected::NoUnusedSheet);
}

// Plays one message through both ends. The receiver gets no more than the first sheet's indicator
// and the length, and must arrive at the same sheets, the same key and the same pad afterwards.
TEST(SheetSelection, SenderAndReceiverFindTheSameKey) {
    Pad sender = MakePad(20, 3);
    // Burns sheets 0 and 2, so the sender has to start past the front and step over a gap that the
    // receiver must step over too.
    MarkSheetsUsed(sender, SelectSheetsToDecrypt(sender, sender.sheets[0].indicator, 0));
    MarkSheetsUsed(sender, SelectSheetsToDecrypt(sender, sender.sheets[2].indicator, 0));
    // Copied before the message is sent, so both pads start with the same used sheets. If they
    // differed, the two walks could take different sheets.
    Pad receiver = sender;

    const PadSelection sent = SelectSheetsToEncrypt(sender, 40);
    // Each sheet has 3 * 5 = 15 digits, so 40 need three sheets; 1, 3 and 4 are the first unused
    // ones.
    ASSERT_EQ(sent.sheets, (std::vector<std::size_t>{1, 3, 4}));
    std::string senderKey, receiverKey;
    AppendKeyDigits(sender, sent, senderKey);
    MarkSheetsUsed(sender, sent);

    const PadSelection received =
        SelectSheetsToDecrypt(receiver, receiver.sheets[sent.sheets.front()].indicator, 40);
    AppendKeyDigits(receiver, received, receiverKey);
    MarkSheetsUsed(receiver, received);
    EXPECT_EQ(receiverKey, senderKey);
    EXPECT_EQ(receiver, sender);
    // Reading the same message again is refused, because its first sheet was burned by the first
    // reading.
    EXPECT_EQ(SelectSheetsToDecrypt(receiver, receiver.sheets[1].indicator, 40).kind,
              Selected::SheetUsed);
}

}  // namespace
