// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/combine.h"

#include <gtest/gtest.h>

#include <random>

#include "levels.h"
#include "tests/oracle/oracle.h"
#include "tests/support/row_name.h"

namespace {

using Kind = CombineOutcome::Kind;
constexpr auto kDec = NumberFormat::Decimal;
constexpr auto kBin = NumberFormat::Binary;
constexpr auto kHex = NumberFormat::Hexadecimal;
constexpr auto kAdd = OperationDirection::Addition;
constexpr auto kSub = OperationDirection::Subtraction;

// One row for either suite of cases. The result leaves out the text that the tests put into the
// target beforehand.
struct Case {
    const char* name;
    NumberFormat format;
    OperationDirection direction;
    std::string base;
    std::string key;
    CombineOutcome outcome;
    std::string result;  // what was appended
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The position counts from 0. The text is the character that failed, with a $ before it in
// hexadecimal: "1G" gives "$G" at 1.
CombineOutcome Error(std::string text, std::size_t position) {
    return {Kind::ConversionError, std::move(text), position};
}
// The position is the first one without a key digit, which equals the key's length.
CombineOutcome KeyEnds(std::size_t position) {
    return {Kind::KeyTooShort, {}, position};
}
CombineOutcome NotBinaryAt(std::size_t position) {
    return {Kind::NotBinary, {}, position};
}
const CombineOutcome kDone{};
// The check over a whole binary text reports a digit above 1 without its place, so the position
// stays 0; the computation by position names it through NotBinaryAt.
const CombineOutcome kNotBinary{Kind::NotBinary, {}, 0};

// Built from a count and a character, because a string made from the literal "\0" would be empty.
const std::string kNul(1, '\0');

std::vector<Case> Cases() {
    // Digits combine one by one without a carry. In hexadecimal, 09aFc plus 7Ab1E gives 0+7=7,
    // 9+A=19 and so 3, a+b=21 and so 5, F+1=16 and so 0, c+E=26 and so A: 7350A. The rows also fix
    // what stays after a failure: decimal keeps the digits before it, while binary, and
    // hexadecimal with a key that is too short, append nothing.
    return {
        {"decimal: the key's eleventh digit is not used", kDec, kAdd, "0123456789", "99999999995",
         kDone, "9012345678"},
        {"decimal: subtraction borrows nothing", kDec, kSub, "0123456789", "1111111111", kDone,
         "9012345678"},
        {"binary: a XOR b when adding", kBin, kAdd, "00111", "0101011", kDone, "01101"},
        {"binary: a XOR b when subtracting", kBin, kSub, "00111", "0101011", kDone, "01101"},
        {"hex: mixed case in, upper case out", kHex, kAdd, "09aFc", "7Ab1E", kDone, "7350A"},
        {"hex: subtraction wraps modulo 16", kHex, kSub, "09aFc", "7Ab1E", kDone, "9FFEE"},
        {"hex: a key shorter than the base computes nothing", kHex, kAdd, "123", "12", KeyEnds(2),
         ""},
        {"binary: a digit 2 is not binary", kBin, kAdd, "01201", "11111", kNotBinary, ""},
        {"binary: the check converts every position before it decides", kBin, kAdd, "02x", "000",
         Error("x", 2), ""},
        {"binary: the key ending is found by the check", kBin, kAdd, "0120", "00", KeyEnds(2), ""},
        {"decimal: A after two digits fails, keeping two results", kDec, kAdd, "12A4", "1111",
         Error("A", 2), "23"},
        {"hex: G after a digit fails as $G", kHex, kAdd, "1G", "11", Error("$G", 1), "2"},
        {"decimal: the key ends after two of three positions", kDec, kAdd, "123", "11", KeyEnds(2),
         "23"},
        {"decimal: an empty key ends at once", kDec, kAdd, "5", "", KeyEnds(0), ""},
        {"binary: an empty key ends at once", kBin, kSub, "1", "", KeyEnds(0), ""},
        {"hex: an empty key computes nothing", kHex, kAdd, "5", "", KeyEnds(0), ""},
        {"an empty base gives an empty result whatever the key", kHex, kSub, "", "xyz", kDone, ""},
        {"decimal: start texts fail at the carriage return", kDec, kAdd,
         "59797179496579409294971\r\n", "271744615590217364418855027136\r\n", Error("\r", 23),
         "76861530945590135635756"},
        {"decimal: the base's bad character is reported before the key's", kDec, kAdd, "1x", "1y",
         Error("x", 1), "2"},
        {"decimal: a bad key character is reported", kDec, kAdd, "11", "1 ", Error(" ", 1), "2"},
        {"decimal: a bad character comes before the key's end", kDec, kAdd, "1x1", "1",
         Error("x", 1), "2"},
        {"decimal: the key may hold anything past the base", kDec, kAdd, "12", "34 xyz", kDone,
         "46"},
        {"decimal: a NUL in the base is a conversion error", kDec, kAdd, kNul, "1", Error(kNul, 0),
         ""},
        {"hex: a blank fails as $ and a blank", kHex, kSub, "1 ", "11", Error("$ ", 1), "0"},
    };
}

class CombineCases : public testing::TestWithParam<Case> {};

TEST_P(CombineCases, GiveTheOutcomeAndAppendTheResult) {
    const Case& c = GetParam();
    for (const kernels::Row* row : SupportedRows()) {
        // Declared inside the loop, so the object for one row is destroyed before the next row's
        // is made.
        ForcedLevel forced(*row);
        // The text already in the target shows that the engine appends and does not overwrite,
        // also when it fails.
        std::string result = "kept:";
        EXPECT_EQ(CombineStreams(c.base, c.key, c.format, c.direction, result), c.outcome)
            << row->name;
        EXPECT_EQ(result, "kept:" + c.result) << row->name;
    }

    // The plain version must meet the same hand-written rows, because the random tests below take
    // it as their measure.
    std::string reference = "kept:";
    EXPECT_EQ(PlainCombine(c.base, c.key, c.format, c.direction, reference), c.outcome);
    EXPECT_EQ(reference, "kept:" + c.result);
}

INSTANTIATE_TEST_SUITE_P(Edges, CombineCases, testing::ValuesIn(Cases()), RowName());

// Position by position, for streams that arrive in pieces: no rule of whole texts, so a binary
// digit above 1 and a key that ends fail at their own positions and keep the digits before.
std::vector<Case> ByPositionCases() {
    // For "01201" with "11111" the first two positions give 1 and 0, then the 2 fails at position
    // 2 with "10" kept. For "12" with "1x" the bad key character at position 1 wins over the 2
    // beside it, since both characters are converted before the digit is judged.
    return {
        {"binary: a digit 2 fails at its position", kBin, kAdd, "01201", "11111", NotBinaryAt(2),
         "10"},
        {"binary: a digit above 1 fails before a later bad character", kBin, kAdd, "02x", "000",
         NotBinaryAt(1), "0"},
        {"binary: both characters convert before the digit check", kBin, kSub, "12", "1x",
         Error("x", 1), "0"},
        {"binary: the key ends after the digits it has", kBin, kAdd, "0110", "01", KeyEnds(2),
         "00"},
        {"hex: a short key computes the positions it has", kHex, kAdd, "1fF", "12", KeyEnds(2),
         "21"},
        {"hex: the base's bad character before the key's end", kHex, kAdd, "1G", "1",
         Error("$G", 1), "2"},
        {"decimal: as the window computes", kDec, kAdd, "12A4", "1111", Error("A", 2), "23"},
    };
}

class CombineByPositionCases : public testing::TestWithParam<Case> {};

TEST_P(CombineByPositionCases, GiveTheOutcomeAndAppendTheDigitsBeforeIt) {
    const Case& c = GetParam();
    for (const kernels::Row* row : SupportedRows()) {
        ForcedLevel forced(*row);
        std::string result = "kept:";
        EXPECT_EQ(CombineByPosition(c.base, c.key, c.format, c.direction, result), c.outcome)
            << row->name;
        EXPECT_EQ(result, "kept:" + c.result) << row->name;
    }

    std::string reference = "kept:";
    EXPECT_EQ(PlainCombineByPosition(c.base, c.key, c.format, c.direction, reference), c.outcome);
    EXPECT_EQ(reference, "kept:" + c.result);
}

INSTANTIATE_TEST_SUITE_P(Edges, CombineByPositionCases, testing::ValuesIn(ByPositionCases()),
                         RowName());

std::string RandomDigits(std::mt19937& rng, std::size_t n, std::string_view alphabet) {
    // The bounds are inclusive, hence size() - 1; an empty alphabet would make that wrap around to
    // a huge number.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s(n, '0');
    for (char& c : s) {
        c = alphabet[pick(rng)];
    }
    return s;
}

constexpr std::string_view kDecimalDigits = "0123456789";
constexpr std::string_view kBinaryDigits = "01";
// Both letter cases are in, so mixed input goes in while the engine writes upper case.
constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";

std::string_view Alphabet(NumberFormat format) {
    return format == kDec ? kDecimalDigits : format == kBin ? kBinaryDigits : kHexDigits;
}

// Both computations against their plain versions: the same outcome, and the same characters
// appended to a result that held some already.
testing::AssertionResult MatchesPlain(std::string_view base, std::string_view key,
                                      NumberFormat format, OperationDirection direction) {
    // Engine and plain functions share one signature, so a single loop can run both pairs through
    // pointers.
    struct Pair {
        const char* name;
        CombineOutcome (*engine)(std::string_view, std::string_view, NumberFormat,
                                 OperationDirection, std::string&);
        CombineOutcome (*plain)(std::string_view, std::string_view, NumberFormat,
                                OperationDirection, std::string&);
    };
    for (const Pair& pair :
         {Pair{"CombineStreams", CombineStreams, PlainCombine},
          Pair{"CombineByPosition", CombineByPosition, PlainCombineByPosition}}) {
        std::string fast = "kept", plain = "kept";
        const CombineOutcome got = pair.engine(base, key, format, direction, fast);
        const CombineOutcome want = pair.plain(base, key, format, direction, plain);
        // Outcome and characters are both compared: a wrong digit before a correctly found failure
        // would leave the outcomes equal. The message gives lengths, not the streams themselves.
        if (!(got == want) || fast != plain) {
            return testing::AssertionFailure()
                   << pair.name << ": kind " << static_cast<int>(got.kind) << " at " << got.position
                   << " with " << fast.size() << " characters instead of kind "
                   << static_cast<int>(want.kind) << " at " << want.position << " with "
                   << plain.size();
        }
    }
    return testing::AssertionSuccess();
}

class CombineAtEachLevel : public AtEachLevel {};

TEST_P(CombineAtEachLevel, SubtractingTheKeyFromTheSumGivesTheBaseBack) {
    std::mt19937 rng(7);
    for (NumberFormat format : {kDec, kBin, kHex}) {
        const std::string base = RandomDigits(rng, 1000, Alphabet(format));
        // The key is three digits longer than the base. The surplus must change neither the
        // outcome nor the length of the sum.
        const std::string key = RandomDigits(rng, 1003, Alphabet(format));
        std::string sum, back;
        ASSERT_EQ(CombineStreams(base, key, format, kAdd, sum), kDone);
        ASSERT_EQ(CombineStreams(sum, key, format, kSub, back), kDone);
        // The engine writes hexadecimal letters in upper case, so a base with lower-case letters
        // comes back raised. Decimal and binary digits pass through toupper unchanged.
        std::string upper = base;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(back, upper);
    }
}

// The vector paths must find the first failure exactly, at every offset within and across
// blocks, and keep the results before it. Each run puts one bad byte into the base or the key
// (or cuts the key) at one offset of a random valid stream.
TEST_P(CombineAtEachLevel, MatchesThePlainVersionWithAFailureAtEveryOffset) {
    std::mt19937 rng(2024);
    // The distribution is over int because the standard does not allow character types there; the
    // values are cast to char where they are used.
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (NumberFormat format : {kDec, kBin, kHex}) {
        for (OperationDirection direction : {kAdd, kSub}) {
            // The lengths lie just below, at and just above 16, and close to 128 and 4096, so that
            // whole blocks are followed by tails of different sizes.
            for (std::size_t length :
                 {1u, 15u, 16u, 17u, 33u, 64u, 127u, 129u, 200u, 4095u, 4097u}) {
                // Up to length 100 each offset gets its turn. Longer streams take steps of 61, an
                // odd number, so the offsets fall on changing places within a block: 0, 61, 122
                // and 183 are 0, 13, 10 and 7 modulo 16.
                const std::size_t step = length > 100 ? 61 : 1;
                for (std::size_t at = 0; at < length; at += step) {
                    std::string base = RandomDigits(rng, length, Alphabet(format));
                    std::string key = RandomDigits(rng, length + 2, Alphabet(format));
                    switch (anyByte(rng) % 4) {
                        case 0:
                            // The random byte may happen to be a valid digit. That does no harm,
                            // as the expected outcome comes from the plain version and is not
                            // assumed to be a failure.
                            base[at] = static_cast<char>(anyByte(rng));
                            break;
                        case 1:
                            key[at] = static_cast<char>(anyByte(rng));
                            break;
                        case 2:
                            // The key now ends exactly at the offset; offset 0 gives an empty key.
                            key.resize(at);
                            break;
                        default:  // a digit that is not binary, then a bad byte after it
                            base[at] = '7';
                            // The modulo keeps the index inside the base: at the last offset the
                            // bad byte goes to the front, ahead of the 7, and at length 1 it
                            // replaces the 7.
                            base[(at + 1) % length] = static_cast<char>(anyByte(rng));
                    }
                    ASSERT_TRUE(MatchesPlain(base, key, format, direction))
                        << "length " << length << " at " << at;
                }
            }
        }
    }
}

TEST_P(CombineAtEachLevel, MatchesThePlainVersionOnArbitraryBytes) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        // Six rounds in a row pair the format values 0 to 2 with the direction values 0 and 1;
        // round 4, for example, gives 1 and 1.
        const auto format = static_cast<NumberFormat>(round % 3);
        const auto direction = static_cast<OperationDirection>(round / 3 % 2);
        // Mostly digits with a few stray bytes, so that runs get far before they fail.
        std::string base = RandomDigits(rng, rng() % 80, Alphabet(format));
        // The two lengths are drawn apart from each other, 0 to 79, so empty streams and keys
        // shorter than the base occur too.
        std::string key = RandomDigits(rng, rng() % 80, Alphabet(format));
        for (std::string* s : {&base, &key}) {
            for (char& c : *s) {
                if (rng() % 64 == 0) {
                    c = static_cast<char>(anyByte(rng));
                }
            }
        }
        ASSERT_TRUE(MatchesPlain(base, key, format, direction));
    }
}

// Every byte, in the base and in the key, at places within and at the edges of the vector rounds
// of every level: the same outcome and result as the plain version.
TEST_P(CombineAtEachLevel, EveryByteAtEveryPlaceOfARoundMatchesThePlainVersion) {
    std::mt19937 rng(256);
    // The places below are measured in this level's own round, so the bytes tested move along with
    // the width of its loop.
    const std::size_t round = GetParam()->loops->combineRound;
    for (NumberFormat format : {kDec, kBin, kHex}) {
        for (OperationDirection direction : {kAdd, kSub}) {
            // The 32 characters past two rounds make 2 * round a valid index, with a tail after
            // it.
            const std::string base = RandomDigits(rng, 2 * round + 32, Alphabet(format));
            const std::string key = RandomDigits(rng, 2 * round + 32, Alphabet(format));
            // The start, a place inside, the middle and both sides of the edge between the first
            // and second round, then both sides of the edge after the second.
            for (std::size_t at : {std::size_t{0}, std::size_t{17}, round / 2, round - 1, round,
                                   round + 1, 2 * round - 1, 2 * round}) {
                for (int byte = 0; byte < 256; ++byte) {
                    for (bool inKey : {false, true}) {
                        // Fresh copies for each byte, so that a pair differs from the valid
                        // streams in one place at most.
                        std::string b = base, k = key;
                        (inKey ? k : b)[at] = static_cast<char>(byte);
                        ASSERT_TRUE(MatchesPlain(b, k, format, direction))
                            << "byte " << byte << " at " << at << (inKey ? " in the key" : "");
                    }
                }
            }
        }
    }
}

// Streams of several mebibytes take the path with non-temporal stores. Its result must be
// that of the same streams combined piece by piece, and a failure must still be found exactly.
TEST_P(CombineAtEachLevel, LongStreamsGiveThePieceByPieceResult) {
    std::mt19937 rng(3);
    // The 7 characters beyond five mebibytes leave a tail after the last whole block.
    constexpr std::size_t kLength = (std::size_t{5} << 20) + 7;
    // Pieces of 64 KiB stay well below the length of several mebibytes that the other path is for.
    // The stream makes 80 whole pieces and one of 7 characters, which substr cuts to size.
    constexpr std::size_t kPiece = 1 << 16;
    for (NumberFormat format : {kDec, kBin, kHex}) {
        const std::string base = RandomDigits(rng, kLength, Alphabet(format));
        const std::string key = RandomDigits(rng, kLength, Alphabet(format));
        std::string expected;
        for (std::size_t at = 0; at < kLength; at += kPiece) {
            CombineStreams(std::string_view(base).substr(at, kPiece),
                           std::string_view(key).substr(at, kPiece), format, kSub, expected);
        }
        // An odd start in the target, so that the aligned stores begin after a few positions.
        std::string result = "abc";
        ASSERT_EQ(CombineStreams(base, key, format, kSub, result), kDone);
        ASSERT_EQ(result, "abc" + expected);

        for (std::size_t at : {std::size_t{2}, kLength / 2 + 3, kLength - 1}) {
            std::string bad = base;
            // Z is a digit in none of the three formats. Hexadecimal reports it with a $ before
            // it, so just the kind and the position are compared here.
            bad[at] = 'Z';
            std::string partial = "abc";
            const CombineOutcome outcome = CombineStreams(bad, key, format, kSub, partial);
            ASSERT_EQ(outcome.kind, Kind::ConversionError);
            ASSERT_EQ(outcome.position, at);
            // Binary checks the whole text before it computes, so nothing is appended. The other
            // formats keep the digits before the failure, and these equal the start of the result
            // for the undamaged base.
            const std::size_t kept = format == kBin ? 0 : at;
            ASSERT_EQ(partial, "abc" + expected.substr(0, kept));
            // Position by position, binary keeps the digits before the failure too.
            std::string pieces = "abc";
            // The outcomes agree in binary as well, because the Z is the one character there that
            // is not 0 or 1.
            ASSERT_EQ(CombineByPosition(bad, key, format, kSub, pieces), outcome);
            ASSERT_EQ(pieces, "abc" + expected.substr(0, at));
        }
    }
}

}  // namespace

QUORVEL_AT_EACH_LEVEL(CombineAtEachLevel);
