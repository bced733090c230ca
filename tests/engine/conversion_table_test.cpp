// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "conversion_plain.h"
#include "levels.h"

namespace {

using Kind = ConversionOutcome::Kind;

// A default-constructed outcome stands for success. After a failure the output still holds what
// was written before it.
struct Converted {
    ConversionOutcome outcome;
    std::string output;
};

Converted Encode(std::string_view text) {
    // Gives the whole text to the engine in one call. The plain converter of the same name is
    // reached as plain::Encode.
    Converted c;
    c.outcome = EncodeText(text, c.output);
    return c;
}

Converted Decode(std::string_view digits) {
    Converted c;
    c.outcome = DecodeDigits(digits, c.output);
    return c;
}

// The same input fed in blocks of `size` bytes.
template <class Converter>
Converted InBlocks(std::string_view input, std::size_t size) {
    // One converter lives through all the blocks, so a number or code cut by a block edge has to
    // be carried in its state. What Feed returns can be ignored because Finish repeats the first
    // failure. The size must not be 0, or the loop would not advance.
    Converter converter;
    Converted c;
    for (std::size_t at = 0; at < input.size(); at += size) {
        converter.Feed(input.substr(at, size), c.output);
    }
    // Finish settles what the last block left open: for "1." the mark can be written as 91 outside
    // the number once it is certain that no digit follows.
    c.outcome = converter.Finish(c.output);
    return c;
}

void ExpectSameInEveryBlockSize(std::string_view input) {
    // The input goes through both directions, whichever it was written for. In the wrong direction
    // it may fail early, and then that failure must be the same in each block size.
    const Converted encoded = Encode(input);
    const Converted decoded = Decode(input);
    for (std::size_t size = 1; size <= input.size(); ++size) {
        const Converted e = InBlocks<TextEncoder>(input, size);
        ASSERT_EQ(e.outcome, encoded.outcome) << testing::PrintToString(input) << " size " << size;
        ASSERT_EQ(e.output, encoded.output) << testing::PrintToString(input) << " size " << size;
        const Converted d = InBlocks<DigitDecoder>(input, size);
        ASSERT_EQ(d.outcome, decoded.outcome) << testing::PrintToString(input) << " size " << size;
        ASSERT_EQ(d.output, decoded.output) << testing::PrintToString(input) << " size " << size;
    }
}

// ---- every row both ways ----

struct Row {
    std::string text;
    std::string digits;
    std::string decoded;  // what the digits give back
};

// The digits do not always give the text back. Lower case returns as upper case, and an umlaut
// shares its digits with a pair of letters: 842 is 84 for U and 2 for E, so \xFC comes back as
// "UE". A closing bracket alone comes back as an opening one, since brackets are told apart by
// their order.
std::vector<Row> TableRows() {
    std::vector<Row> rows;
    const std::string_view codes[26] = {"1",  "70", "71", "72", "2",  "73", "74", "75", "3",
                                        "76", "77", "78", "79", "4",  "5",  "80", "81", "82",
                                        "83", "6",  "84", "85", "86", "87", "88", "89"};
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string code(codes[c - 'A']);
        rows.push_back({std::string(1, c), code, std::string(1, c)});
        rows.push_back({std::string(1, static_cast<char>(c - 'A' + 'a')), code, std::string(1, c)});
    }
    const std::vector<Row> others = {
        {".", "91", "."},      {":", "92", ":"},       {",", "93", ","},      {"'", "93", ","},
        {"(", "94", "("},      {")", "94", "("},       {"+", "95", "+"},      {"-", "96", "-"},
        {"=", "97", "="},      {"?", "98", "?"},       {" ", "99", " "},      {"\t", "99", " "},
        {"\r\n", "99", " "},   {"\r", "99", " "},      {"\n", "99", " "},     {"\xC4", "12", "AE"},
        {"\xE4", "12", "AE"},  {"\xD6", "52", "OE"},   {"\xF6", "52", "OE"},  {"\xDC", "842", "UE"},
        {"\xFC", "842", "UE"}, {"\xDF", "8383", "SS"}, {"7", "9077790", "7"}, {"0", "9000090", "0"},
    };
    rows.insert(rows.end(), others.begin(), others.end());
    return rows;
}

class TableRowTest : public testing::TestWithParam<Row> {};

TEST_P(TableRowTest, EncodesAndDecodes) {
    const Row& row = GetParam();
    // Encoding and decoding are each held to the row's own digits, so an error made alike in both
    // directions cannot cancel out.
    EXPECT_EQ(Encode(row.text).output, row.digits);
    EXPECT_EQ(Encode(row.text).outcome, ConversionOutcome{});
    EXPECT_EQ(Decode(row.digits).output, row.decoded);
    EXPECT_EQ(Decode(row.digits).outcome, ConversionOutcome{});
}

INSTANTIATE_TEST_SUITE_P(EveryRow, TableRowTest, testing::ValuesIn(TableRows()));

TEST(ConversionTable, DigitsOnlyCodesDecode) {
    // A 0 outside figures opens a code group of three more digits, which is written out in
    // brackets. Blanks between digits do not count, so "0000 3" is the group 000 followed by 3 for
    // I. A lone 90 opens figures and writes nothing.
    EXPECT_EQ(Decode("0123").output, "[Code 123]");
    EXPECT_EQ(Decode("0000 3").output, "[Code 000]I");
    EXPECT_EQ(Decode("90").output, "");
    EXPECT_EQ(Decode("94 94 94").output, "()(");  // brackets alternate over the whole text
    // Reads as 90, 94, 222, 94, 90, 94. The alternation runs on through the change out of figures,
    // so the third bracket opens again.
    EXPECT_EQ(Decode("9094222949094").output, "(2)(");
}

// ---- text to digits: figures and line breaks ----

struct Example {
    std::string text;
    std::string digits;
};

class EncodeExampleTest : public testing::TestWithParam<Example> {};

TEST_P(EncodeExampleTest, WritesTheDigits) {
    const Converted c = Encode(GetParam().text);
    EXPECT_EQ(c.outcome, ConversionOutcome{});
    EXPECT_EQ(c.output, GetParam().digits);
    // The plain converter has to agree with the hand-written digits too, since the random tests
    // measure the engine against it.
    EXPECT_EQ(plain::Encode(GetParam().text).digits, GetParam().digits);
    ExpectSameInEveryBlockSize(GetParam().text);
}

// "10:30" becomes 90 111 000 92 333 000 90: 90 opens and closes the number, each figure is written
// three times and the mark stays inside. A mark joins just when a digit follows it directly, so in
// "1(2)" the opening bracket lies inside the number and the closing one after it. Some literals
// are split because a letter such as e after \xDF would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Figures, EncodeExampleTest,
                         testing::Values(Example{"10:30",
                                                 "90111000923330009"
                                                 "0"},
                                         Example{"3.5",
                                                 "9033391555"
                                                 "90"},
                                         Example{"1-2-3",
                                                 "9011196222963339"
                                                 "0"},
                                         // a mark that no digit follows ends the number
                                         Example{"1.",
                                                 "90111"
                                                 "90"
                                                 "91"},
                                         Example{"1.-2",
                                                 "90111"
                                                 "90"
                                                 "91"
                                                 "96"
                                                 "90222"
                                                 "90"},
                                         Example{"1(2)",
                                                 "90111"
                                                 "94"
                                                 "222"
                                                 "90"
                                                 "94"},
                                         Example{"(1)",
                                                 "94"
                                                 "90111"
                                                 "90"
                                                 "94"},
                                         Example{"12?",
                                                 "90111222"
                                                 "90"
                                                 "98"},
                                         Example{"1 2",
                                                 "90111"
                                                 "90"
                                                 "99"
                                                 "90222"
                                                 "90"},
                                         Example{"A1B",
                                                 "1"
                                                 "90111"
                                                 "90"
                                                 "70"},
                                         Example{"1\r\n2",
                                                 "90111"
                                                 "90"
                                                 "99"
                                                 "90222"
                                                 "90"},
                                         Example{"1.\r\n",
                                                 "90111"
                                                 "90"
                                                 "91"
                                                 "99"},
                                         // line breaks: CR LF once, a lone CR or LF each once
                                         Example{"a\r\nb", "19970"}, Example{"a\n\rb", "1999970"},
                                         Example{"\r\r\n\n", "999999"},
                                         Example{"Stra\xDF"
                                                 "e",
                                                 "836821838"
                                                 "32"},
                                         Example{"", ""}));

// ---- digits to text ----

TEST(ConversionTable, DecodesFiguresAndGroupsOfFive) {
    // Blanks, tabs and line breaks may fall anywhere, also inside a triple. The second line closes
    // the figures with 90, so the 4 after it is the letter N.
    EXPECT_EQ(Decode("90111 00092 33300 090").output, "10:30");
    EXPECT_EQ(Decode("90111\r\n000\t92 333000 90 4").output, "10:30N");
    EXPECT_EQ(Decode("90 111 99 222").output, "1 2");  // ending inside figures is no failure
    EXPECT_EQ(Decode("90 111 94 222 94 90").output, "1(2)");
    // Within figures 99 is a blank, but 999 is the figure 9, so the decoder cannot settle 99
    // before it has seen the next digit.
    EXPECT_EQ(Decode("90 999 90").output, "9");
}

// ---- failures ----

struct Failure {
    const char* name;
    std::string input;
    bool encode;
    ConversionOutcome outcome;
    std::string output;  // written before the failure
};

// Prints the name, as the inputs hold NUL and bytes outside ASCII.
void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

class FailureTest : public testing::TestWithParam<Failure> {};

TEST_P(FailureTest, NamesTheFirstFailureAndKeepsWhatCameBefore) {
    const Failure& f = GetParam();
    const Converted c = f.encode ? Encode(f.input) : Decode(f.input);
    EXPECT_EQ(c.outcome, f.outcome);
    EXPECT_EQ(c.output, f.output);
    // Positions count from 1, so position - 1 characters precede the failing one. In the plain
    // converter's result a failure of 0 means that there was none.
    if (f.encode) {
        // what came before is the text before the failing character, ended there
        EXPECT_EQ(c.output, Encode(f.input.substr(0, f.outcome.position - 1)).output);
        EXPECT_EQ(plain::Encode(f.input).failure, f.outcome.position);
    }
    ExpectSameInEveryBlockSize(f.input);
}

ConversionOutcome NoCode(char c, std::uint64_t position) {
    // The cast turns a byte such as \x80 into 128 where plain char is signed; without it the value
    // would be negative.
    return {Kind::NoCode, static_cast<unsigned char>(c), position};
}
ConversionOutcome NotADigit(char c, std::uint64_t position) {
    return {Kind::NotADigit, static_cast<unsigned char>(c), position};
}
ConversionOutcome Invalid(std::uint64_t position) {
    // The position is that of the code's first digit, with blanks counted: in "90 111 12" the
    // invalid 12 begins at 8. The byte is 0 because the fault lies in the code and not in one
    // character.
    return {Kind::InvalidCode, 0, position};
}
ConversionOutcome Incomplete(std::uint64_t position) {
    // Also the first digit of the code, not the end of the input: "12\r\n012" breaks off in the
    // group that begins at 5.
    return {Kind::IncompleteCode, 0, position};
}

// An open number is closed before the failure is reported: "Preis 5" gives 80 82 2 3 83 99 and
// then 90 555 90. A mark held back after a figure is written as well, here 91 after the closing
// 90. CR LF makes one code but counts as two positions. The text with a NUL is given its length,
// as the literal would otherwise end there.
INSTANTIATE_TEST_SUITE_P(
    Encode, FailureTest,
    testing::Values(Failure{"euro_sign", "Preis 5\x80", true, NoCode('\x80', 8),
                            "8082238399"
                            "90555"
                            "90"},
                    Failure{"first_of_two",
                            "a\xE9"
                            "b;",
                            true, NoCode('\xE9', 2), "1"},
                    Failure{"nul", std::string("ab\0cd", 5), true, NoCode('\0', 3), "170"},
                    Failure{"after_crlf_counts_two", "a\r\n@", true, NoCode('@', 4), "199"},
                    Failure{"mark_held_back_for_a_number", "1.;", true, NoCode(';', 3),
                            "90111"
                            "90"
                            "91"},
                    Failure{"inside_a_number", "12/3", true, NoCode('/', 3),
                            "90111222"
                            "90"}),
    [](const auto& row) { return std::string(row.param.name); });

// In figures two different digits are judged at once, so "9012x" fails on the 12 at 3 and not on
// the x. Two equal digits wait for a third: the x in "90 11x" is the failure, whereas "90112" is
// invalid from 3 on. Input that ends after 99 is incomplete, because a third 9 could still have
// followed.
INSTANTIATE_TEST_SUITE_P(
    Decode, FailureTest,
    testing::Values(
        Failure{"letter", "12a", false, NotADigit('a', 3), "AE"},
        Failure{"code_cut_by_a_character", "1 7x", false, NotADigit('x', 4), "A"},
        Failure{"code_group_cut", "0 12-", false, NotADigit('-', 5), ""},
        Failure{"figures_digit_cut", "90 1x", false, NotADigit('x', 5), ""},
        Failure{"figures_pair_cut_before_its_third", "90 11x", false, NotADigit('x', 6), ""},
        Failure{"figures_invalid_pair", "90 111 12", false, Invalid(8), "1"},
        Failure{"figures_invalid_pair_before_a_character", "9012x", false, Invalid(3), ""},
        Failure{"figures_equal_pair_then_other_digit", "90112", false, Invalid(3), ""},
        Failure{"figures_letter_code", "90 70", false, Invalid(4), ""},
        Failure{"ends_in_a_two_digit_code", "1 2 7", false, Incomplete(5), "AE"},
        Failure{"ends_in_a_code_group", "12\r\n012", false, Incomplete(5), "AE"},
        Failure{"ends_in_figures_on_one_digit", "90 111 2", false, Incomplete(8), "1"},
        Failure{"ends_in_figures_on_two_equal_digits", "90 99", false, Incomplete(4), ""},
        Failure{"after_a_blank_in_figures", "90 99 1", false, Incomplete(7), " "},
        Failure{"nul", std::string("1\0", 2), false, NotADigit('\0', 2), "A"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ConversionTable, NothingMoreAfterAFailure) {
    TextEncoder encoder;
    std::string digits;
    EXPECT_EQ(encoder.Feed("a@", digits), NoCode('@', 2));
    // These characters have codes of their own, yet they add nothing: the converter stays with its
    // first failure and returns it from each later call, Finish included. InBlocks depends on
    // this.
    EXPECT_EQ(encoder.Feed("bc1", digits), NoCode('@', 2));
    EXPECT_EQ(encoder.Finish(digits), NoCode('@', 2));
    EXPECT_EQ(digits, "1");

    DigitDecoder decoder;
    std::string text;
    EXPECT_EQ(decoder.Feed("1x", text), NotADigit('x', 2));
    EXPECT_EQ(decoder.Feed("7", text), NotADigit('x', 2));
    EXPECT_EQ(decoder.Finish(text), NotADigit('x', 2));
    EXPECT_EQ(text, "A");
}

// ---- random texts ----

unsigned Seed() {
    // The seed can be set through the environment and is printed, so that a failing random run can
    // be repeated. Without the variable it is 20; a value that is not a number reads as 0.
    const char* s = std::getenv("QUORVEL_TABLE_SEED");
    const unsigned seed = s != nullptr ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 20;
    std::printf("QUORVEL_TABLE_SEED=%u\n", seed);
    return seed;
}

// Mostly letters and blanks, with numbers, marks, line breaks and umlauts between them.
std::string RandomText(std::mt19937& rng, std::size_t n) {
    // The blank stands six times in the list and is therefore drawn more often than any other
    // character.
    static const std::string kAllowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz      0123456789.,:'()+-=?\t\r\n"
        "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    std::string text;
    // A line break adds two characters at once, so the text can end up one longer than n; n = 0
    // gives an empty text.
    while (text.size() < n) {
        // CR LF is put in as a pair because single draws would seldom place the two next to each
        // other.
        if (rng() % 16 == 0) {
            text += "\r\n";
        } else {
            text += kAllowed[rng() % kAllowed.size()];
        }
    }
    return text;
}

TEST(ConversionTable, RandomTextsGoThereAndBack) {
    std::mt19937 rng(Seed());
    for (int round = 0; round < 2000; ++round) {
        const std::string text = RandomText(rng, rng() % 300);
        const Converted encoded = Encode(text);
        ASSERT_EQ(encoded.outcome, ConversionOutcome{}) << testing::PrintToString(text);
        ASSERT_EQ(encoded.output, plain::Encode(text).digits) << testing::PrintToString(text);
        const Converted decoded = Decode(encoded.output);
        ASSERT_EQ(decoded.outcome, ConversionOutcome{}) << testing::PrintToString(text);
        // The normal form is expected and not the text itself, since case, umlauts and kinds of
        // blank are lost on the way through the digits.
        ASSERT_EQ(decoded.output, plain::NormalForm(text)) << testing::PrintToString(text);
        const std::size_t block = 1 + rng() % 40;
        ASSERT_EQ(InBlocks<TextEncoder>(text, block).output, encoded.output) << block;
        ASSERT_EQ(InBlocks<DigitDecoder>(encoded.output, block).output, decoded.output) << block;
    }
}

// Long digit streams, as encoding writes them or any digits at all, with blanks, tabs and line
// breaks between them, wrong digits, code groups and a failure somewhere: the vector loops of a
// whole text at each level against the digit-by-digit steps of single bytes.
class LongStreamsAtEachLevel : public AtEachLevel {};

std::string LongStream(std::mt19937& rng, int round) {
    // The round number picks the features by its remainders, so that they meet in changing
    // combinations. Round 30, for example, encodes a text, changes one to three digits, puts mixed
    // blanks between groups of five and inserts an x.
    std::string digits;
    if (round % 7 == 6) {
        for (std::size_t n = 100 + rng() % 400; digits.size() < n;) {
            digits += static_cast<char>('0' + rng() % 10);
        }
    } else {
        // At least 50 characters are encoded, so the digits are not empty and the remainders by
        // digits.size() below are defined.
        digits = Encode(RandomText(rng, 50 + rng() % 400)).output;
    }
    for (unsigned wrong = round % 3 == 0 ? 1 + rng() % 3 : 0; wrong > 0; --wrong) {
        digits[rng() % digits.size()] = static_cast<char>('0' + rng() % 10);
    }
    if (round % 4 == 1) {
        // A number from 1000 to 1999 has exactly four digits. With the first set to 0 it becomes a
        // code group: 1047 turns into 0047, the group 047. It may land inside another code and
        // change how the digits after it are read.
        std::string group = std::to_string(1000 + rng() % 1000);
        group[0] = '0';
        digits.insert(rng() % digits.size(), group);
    }
    static const std::string_view kBetween[] = {" ", " ", "\t", "\r\n", "\n", "  "};
    if (round % 2 == 0) {
        // Now and then one blank between every two groups, as grouping writes them.
        const bool asGrouped = round % 8 == 2;
        std::string grouped;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            grouped += i == 0 || i % 5 != 0 ? ""
                       : asGrouped          ? " "
                                            : kBetween[rng() % std::size(kBetween)];
            grouped += digits[i];
        }
        digits = grouped;
    }
    if (round % 5 == 0) {
        // The index is below the size, so the x always has at least one digit after it and the
        // decoder meets it before the input ends.
        digits.insert(digits.begin() + static_cast<long>(rng() % digits.size()), 'x');
    }
    return digits;
}

TEST_P(LongStreamsAtEachLevel, DecodeAlikeInAnyBlocks) {
    // The offset gives this test a sequence of its own from the same printed seed.
    std::mt19937 rng(Seed() + 1);
    for (int round = 0; round < 600; ++round) {
        const std::string digits = LongStream(rng, round);
        const Converted whole = Decode(digits);
        // Blocks of 7 and 100 put the block edges at changing places within codes and groups of
        // five.
        for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
            const Converted c = InBlocks<DigitDecoder>(digits, block);
            ASSERT_EQ(c.outcome, whole.outcome) << digits << " block " << block;
            ASSERT_EQ(c.output, whole.output) << digits << " block " << block;
        }
    }
}

QUORVEL_AT_EACH_LEVEL(LongStreamsAtEachLevel);

// ---- long texts, at each instruction-set level ----

// The encoder decides 64 bytes at a time where numbers open and close; a number, a mark after
// one or a CR LF may lie across the edge of such a span or of a block.
class LongTextEncodeTest : public AtEachLevel {
  protected:
    static void ExpectPlain(const std::string& text, std::size_t block) {
        const plain::Encoded want = plain::Encode(text);
        const Converted c = InBlocks<TextEncoder>(text, block);
        ASSERT_EQ(c.output, want.digits) << testing::PrintToString(text) << " block " << block;
        // Position 0 on both sides means that neither converter failed, so this one comparison
        // covers success as well.
        ASSERT_EQ(c.outcome.position, want.failure)
            << testing::PrintToString(text) << " block " << block;
    }
};

TEST_P(LongTextEncodeTest, AcrossTheEdgesOfSpansAndBlocks) {
    // The patterns put a joined number, a mark that no digit follows, line breaks and a character
    // without a code at the edge.
    for (const std::string pattern : {"1.2", "12.", "1.\r\n", "\r\n", "1\r\n2", ".5", "9@"}) {
        // The pattern starts from four bytes before the edge at 64 to four bytes after it. At 63,
        // "1.2" has its 1 in the first span and the mark in the next. The letters after it carry
        // the text beyond the second span.
        for (std::size_t at = 60; at <= 68; ++at) {
            const std::string text = std::string(at, 'a') + pattern + std::string(80, 'b');
            // Blocks of at characters end right before the pattern, those of at + 1 after its
            // first character; the last size feeds the text in one piece.
            for (const std::size_t block : {std::size_t{64}, at, at + 1, text.size()}) {
                ExpectPlain(text, block);
            }
        }
    }
}

TEST_P(LongTextEncodeTest, DenseNumbersMatchThePlainConverter) {
    std::mt19937 rng(Seed() + 2);
    // Figures and marks fill much of this list, so numbers open, join and close every few bytes.
    static const std::string kAllowed = "0123456789.,:'()+-=?ab \r\n\xDF\xFC";
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const std::size_t n = 60 + rng() % 400;
        while (text.size() < n) {
            text += kAllowed[rng() % kAllowed.size()];
        }
        if (round % 3 == 0) {
            // None of these four bytes has a code, so the encoder must stop there or, if the place
            // is in a number, close it first.
            text[rng() % n] = "@\x80\x01/"[rng() % 4];  // no code
        }
        for (const std::size_t block :
             {text.size(), std::size_t{63}, std::size_t{64}, std::size_t{65}, 1 + rng() % 200}) {
            ExpectPlain(text, block);
        }
    }
}

QUORVEL_AT_EACH_LEVEL(LongTextEncodeTest);

}  // namespace
