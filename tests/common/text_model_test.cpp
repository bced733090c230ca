// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The text model: code page 1252 and Unicode, UTF-8 decoded whole or a piece at a time, and line
// breaks made CR LF.

#include "common/text_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/levels/text_loops.h"
#include "tests/engine/levels.h"

namespace {

std::string AllHighBytes() {
    std::string bytes;
    for (int b = 128; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

constexpr std::int64_t kValid = -1;

struct BytesCase {
    const char* name;
    std::string bytes;
    std::string text;                 // code page 1252
    std::int64_t invalidAt = kValid;  // the first byte that is no UTF-8
};

const BytesCase kBytesCases[] = {
    {.name = "digits", .bytes = "0123456789", .text = "0123456789"},
    {.name = "utf8 umlauts",
     .bytes = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
     .text = "\xE4\xF6\xFC\xDF"},
    {.name = "utf8 euro and quotes", .bytes = "\xE2\x82\xAC \xE2\x80\x9E", .text = "\x80 \x84"},
    {.name = "utf8 outside the code page: one ? each",
     .bytes = "a\xE4\xB8\xAD\xF0\x9F\x98\x80z",
     .text = "a??z"},
    {.name = "the undefined bytes as control characters",
     .bytes = "\xC2\x81\xC2\x9D",
     .text = "\x81\x9D"},
    {.name = "byte order mark dropped",
     .bytes = "\xEF\xBB\xBF"
              "12",
     .text = "12"},
    {.name = "a second byte order mark stays, as ?",
     .bytes = "\xEF\xBB\xBF\xEF\xBB\xBF",
     .text = "?"},
    {.name = "not utf8: taken byte by byte",
     .bytes = "\xE4\xF6\xFC\xDF",
     .text = "\xE4\xF6\xFC\xDF",
     .invalidAt = 0},
    {.name = "every high byte taken as it is",
     .bytes = AllHighBytes(),
     .text = AllHighBytes(),
     .invalidAt = 0},
    {.name = "overlong utf8 is no utf8", .bytes = "\xC0\xB1", .text = "\xC0\xB1", .invalidAt = 0},
    {.name = "a surrogate in utf8 is no utf8",
     .bytes = "12\xED\xA0\x80",
     .text = "12\xED\xA0\x80",
     .invalidAt = 2},
    {.name = "cut utf8 at the end is no utf8", .bytes = "1\xC3", .text = "1\xC3", .invalidAt = 1},
    {.name = "utf8 after a cut sequence is no utf8",
     .bytes = "\xC3\xA4\xE2\x82z\xC3\xA4",
     .text = "\xC3\xA4\xE2\x82z\xC3\xA4",
     .invalidAt = 2},
    {.name = "line breaks", .bytes = "a\nb\rc\r\nd\n\r", .text = "a\r\nb\r\nc\r\nd\r\n\r\n"},
    {.name = "line breaks of a cp1252 text",
     .bytes = "\xE4\n\xF6\r",
     .text = "\xE4\r\n\xF6\r\n",
     .invalidAt = 0},
    {.name = "line breaks beside utf8",
     .bytes = "\r\xC3\xA4\n\n\r\r\n",
     .text = "\r\n\xE4\r\n\r\n\r\n\r\n"},
    {.name = "empty", .bytes = "", .text = ""},
    // Longer than a short string holds and shorter than twice that: the size GCC 12's
    // resize_and_overwrite hands in is then larger than the one asked for.
    {.name = "twenty characters",
     .bytes = "Das ist ein Ordner\r\n",
     .text = "Das ist ein Ordner\r\n"},
    {.name = "twenty characters from utf8",
     .bytes = "Die Datei ist zu gro\xC3\x9F",
     .text = "Die Datei ist zu gro\xDF"},
};

TEST(TextFromBytes, ReadsBytesAsAPasteReadsText) {
    for (const BytesCase& c : kBytesCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFromBytes(c.bytes), c.text);
        const TextFromBytesPlan plan = PlanTextFromBytes(c.bytes);
        EXPECT_EQ(plan.length, c.text.size());
        EXPECT_EQ(plan.Unchanged(), c.bytes == c.text);
    }
}

// A pipe delivers its bytes in pieces of any size: every cut into three pieces decodes and
// breaks lines as the whole text does, and finds the same first invalid byte.
TEST(TextFromBytes, PiecesGiveWhatTheWholeGives) {
    for (const BytesCase& c : kBytesCases) {
        const std::size_t n = c.bytes.size();
        for (std::size_t i = 0; i <= n; ++i) {
            for (std::size_t j = i; j <= n; ++j) {
                SCOPED_TRACE(testing::Message() << c.name << " cut at " << i << ", " << j);
                const std::string_view pieces[] = {std::string_view(c.bytes).substr(0, i),
                                                   std::string_view(c.bytes).substr(i, j - i),
                                                   std::string_view(c.bytes).substr(j)};
                Utf8Decoder decoder;
                Utf8Decoder checker;
                CrLfLineBreaks writer;
                CrLfLineBreaks measurer;
                std::string text;
                std::size_t decodedTotal = 0;
                std::size_t checked = 0;
                std::size_t measured = 0;
                for (const std::string_view piece : pieces) {
                    std::string decoded(piece.size(), '\0');
                    decoded.resize(decoder.Decode(piece, decoded.data()));
                    decodedTotal += decoded.size();
                    checked += checker.Check(piece);
                    std::string broken(2 * decoded.size(), '\0');
                    broken.resize(writer.Write(decoded, broken.data()));
                    measured += measurer.Measure(decoded);
                    text += broken;
                }
                decoder.Finish();
                checker.Finish();
                EXPECT_EQ(checker.Valid(), decoder.Valid());
                EXPECT_EQ(checked, decodedTotal);
                EXPECT_EQ(measured, text.size());
                if (c.invalidAt == kValid) {
                    ASSERT_TRUE(decoder.Valid());
                    EXPECT_EQ(text, c.text);
                } else {
                    ASSERT_FALSE(decoder.Valid());
                    EXPECT_EQ(decoder.InvalidAt(), static_cast<std::uint64_t>(c.invalidAt));
                    EXPECT_EQ(checker.InvalidAt(), decoder.InvalidAt());
                }
            }
        }
    }
}

// Long texts are decoded a piece at a time: a sequence or a CR LF across the end of a piece,
// wherever that end falls, must come out whole.
TEST(TextFromBytes, LongTextsComeOutWholeAcrossTheirPieces) {
    constexpr std::size_t kPiece = 16 * 1024;  // as the decoder's pieces, and beside them
    const struct {
        std::string bytes;
        std::string text;
    } inserts[] = {
        {"\xC3\xA4", "\xE4"}, {"\xE2\x82\xAC", "\x80"}, {"\xF0\x9F\x98\x80", "?"},
        {"\r\n", "\r\n"},     {"\n", "\r\n"},           {"\r", "\r\n"},
    };
    for (std::size_t at = kPiece - 6; at <= kPiece + 2; ++at) {
        for (const auto& insert : inserts) {
            SCOPED_TRACE(testing::Message() << at << " " << insert.text);
            // One umlaut first, so that the text is decoded and each piece shrinks.
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on string + string.
            std::string bytes = "\xC3\xBC";
            bytes.append(at - 2, '7');
            bytes += insert.bytes;
            bytes.append(kPiece, '8');
            std::string expected = "\xFC";
            expected.append(at - 2, '7');
            expected += insert.text;
            expected.append(kPiece, '8');
            EXPECT_TRUE(TextFromBytes(bytes) == expected);
        }
    }
}

// Long texts, whole and in pieces, against a walk through them one sequence at a time: the
// checker takes long stretches many bytes at a time (by the level's vector loop) and must find
// the same first invalid byte, count the same characters and see the same non-ASCII ones.
class Utf8DecoderAtEachLevel : public AtEachLevel {};

TEST_P(Utf8DecoderAtEachLevel, LongTextsCheckAsOneSequenceAtATime) {
    const std::string_view valid[] = {"a",
                                      "Gleis 3 ",
                                      "0123456789abcdef",
                                      "\r\n",
                                      "\xC3\xA4",
                                      "\xC2\x80",
                                      "\xDF\xBF",
                                      "\xE2\x82\xAC",
                                      "\xEF\xBB\xBF",
                                      "\xED\x9F\xBF",
                                      "\xF0\x9F\x98\x80",
                                      "\xF4\x8F\xBF\xBF"};
    const std::string_view invalid[] = {"\x80",
                                        "\xBF",
                                        "\xC0\xAF",
                                        "\xC1\xBF",
                                        "\xE0\x80\x80",
                                        "\xED\xA0\x80",
                                        "\xF0\x80\x80\x80",
                                        "\xF4\x90\x80\x80",
                                        "\xF5\x80\x80\x80",
                                        "\xFF",
                                        "\xE2\x82",
                                        "\xF0\x9F\x98"};
    struct Walk {
        bool valid = true;
        std::uint64_t invalidAt = 0;
        std::size_t characters = 0;
        bool ascii = true;
    };
    const auto walk = [](std::string_view bytes) {
        Walk w;
        const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t at = 0; at < bytes.size();) {
            char32_t cp = 0;
            const int length = Utf8Sequence(begin + at, begin + bytes.size(), cp);
            if (length <= 0) {
                return Walk{false, at, w.characters, w.ascii};
            }
            w.ascii = w.ascii && cp < 0x80;
            w.characters += at == 0 && cp == 0xFEFF ? 0 : 1;
            at += static_cast<std::size_t>(length);
        }
        return w;
    };
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t n = 1 + rng() % 300;
        while (bytes.size() < n) {
            bytes += rng() % 4 == 0 ? valid[rng() % std::size(valid)] : valid[rng() % 3];
        }
        if (round % 2 == 0) {
            bytes.insert(rng() % bytes.size(), invalid[rng() % std::size(invalid)]);
        }
        const Walk want = walk(bytes);
        const std::size_t i = rng() % (bytes.size() + 1);
        const std::size_t j = i + rng() % (bytes.size() - i + 1);
        for (const std::vector<std::size_t>& cuts :
             {std::vector<std::size_t>{}, std::vector<std::size_t>{i, j}}) {
            Utf8Decoder checker;
            std::size_t characters = 0;
            std::size_t from = 0;
            for (const std::size_t cut : cuts) {
                characters += checker.Check(std::string_view(bytes).substr(from, cut - from));
                from = cut;
            }
            characters += checker.Check(std::string_view(bytes).substr(from));
            checker.Finish();
            SCOPED_TRACE(testing::Message() << testing::PrintToString(bytes) << " cuts "
                                            << cuts.size() << " " << i << " " << j);
            ASSERT_EQ(checker.Valid(), want.valid);
            if (!want.valid) {
                ASSERT_EQ(checker.InvalidAt(), want.invalidAt);
            }
            ASSERT_EQ(characters, want.characters);
            ASSERT_EQ(checker.AllAscii(), want.ascii);
        }
    }
}

// The level's block check itself, where it has one: valid text is taken up to less than a block
// of 64 before its end, with its characters and bytes from 0x80 counted; it stops before the
// block with the first byte of a wrong sequence. (A check that refused good blocks would not
// show in the decoder, which then goes one sequence at a time.)
TEST_P(Utf8DecoderAtEachLevel, TheBlockCheckTakesValidTextAndStopsBeforeAWrongSequence) {
    const kernels::Utf8BlocksKernel check = kernels::ActiveText().utf8Blocks;
    if (check == nullptr) {
        GTEST_SKIP() << "no block check at this level";
    }
    const std::string_view pieces[] = {"Gleis 3 ",         "\xC3\xA4", "\xE2\x82\xAC",
                                       "\xF0\x9F\x98\x80", "\r\n",     "\xDF\xBF"};
    std::mt19937 rng(11);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        std::vector<std::size_t> starts;  // of the characters
        std::size_t characters = 0;
        std::size_t high = 0;
        while (text.size() < 200 + rng() % 200) {
            starts.push_back(text.size());
            text += pieces[rng() % std::size(pieces)];
        }
        const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
        const auto counted = [&](std::size_t length) {
            characters = 0;
            high = 0;
            for (std::size_t i = 0; i < length; ++i) {
                characters += (bytes[i] & 0xC0) != 0x80;
                high += bytes[i] >= 0x80;
            }
        };
        const kernels::Utf8Blocks valid = check(bytes, text.size());
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_LE(valid.length, text.size());
        ASSERT_LT(text.size() - valid.length, 64u);
        counted(valid.length);
        EXPECT_EQ(valid.characters, characters);
        EXPECT_EQ(valid.high, high);
        // A lone continuation byte or a surrogate put in before any character; the surrogate's
        // lead is wrong only with the byte after it, which may start the next block.
        const std::size_t at = starts[rng() % starts.size()];
        const bool surrogate = round % 2 != 0;
        text.insert(at, surrogate ? "\xED\xA0\x80" : "\x80");
        const kernels::Utf8Blocks wrong =
            check(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        EXPECT_LE(wrong.length, at + (surrogate ? 1 : 0)) << at;
    }
}

// The ASCII runs: the first byte from 0x80 found at any place of a run of any length, whatever
// the run's alignment, and the copy never writes past the length it was given.
TEST_P(Utf8DecoderAtEachLevel, AsciiRunsEndAtTheFirstHighByteAndCopiesStayWithinTheirLength) {
    const kernels::CopyAsciiKernel copy = kernels::ActiveText().copyAscii;
    for (std::size_t offset = 0; offset < 3; ++offset) {
        for (std::size_t n = 0; n <= 80; ++n) {
            for (std::size_t high = 0; high <= n; ++high) {
                std::string bytes(offset + n, 'a');
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    bytes[i] = static_cast<char>(0x20 + (i * 7) % 0x5F);
                }
                if (high < n) {
                    bytes[offset + high] = static_cast<char>(high % 2 == 0 ? 0x80 : 0xFF);
                }
                const std::string_view run = std::string_view(bytes).substr(offset);
                SCOPED_TRACE(testing::Message() << "offset " << offset << " n " << n);
                ASSERT_EQ(AsciiPrefixLength(run), high);
                std::string to(n + 1, '#');
                ASSERT_EQ(copy(reinterpret_cast<const unsigned char*>(run.data()), n, to.data()),
                          high);
                ASSERT_EQ(to.substr(0, high), run.substr(0, high));
                ASSERT_EQ(to[n], '#');
            }
        }
    }
}

// The level's Latin-1 translation, where it has one, against its definition: 64 bytes at a
// time while they are ASCII and the letters C2 A0..BF and C3 80..BF (a lead in the last lane
// goes with the next 64), each letter its code point; it stops before any other 64.
TEST_P(Utf8DecoderAtEachLevel, TheLatin1LoopTakesWholeSpansOfAsciiAndLatin1Letters) {
    const kernels::Latin1Kernel latin1 = kernels::ActiveText().latin1;
    if (latin1 == nullptr) {
        GTEST_SKIP() << "no Latin-1 loop at this level";
    }
    const std::string_view pieces[] = {"Gleis 3 ", "\xC3\xA4", "\xC3\x9F", "\xC2\xB0",
                                       "\xC2\xA0", "\xC3\x80", "\xC3\xBF", "x"};
    const std::string_view others[] = {"\xC2\x80", "\xE2\x82\xAC", "\x80", "\xC3", "\xC4\x80"};
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        while (text.size() < 64 + rng() % 400) {
            text += pieces[rng() % std::size(pieces)];
        }
        if (round % 2 != 0) {
            text.insert(rng() % (text.size() + 1), others[rng() % std::size(others)]);
        }
        // The definition, span by span.
        std::string want;
        std::size_t taken = 0;
        for (; text.size() - taken >= 64;) {
            std::string span;
            std::size_t i = taken;
            const std::size_t end = taken + 64;
            bool whole = true;
            while (i < end) {
                const auto b = static_cast<unsigned char>(text[i]);
                if (b < 0x80) {
                    span += text[i++];
                    continue;
                }
                if (i + 1 == end && (b == 0xC2 || b == 0xC3)) {
                    break;  // goes with the next span
                }
                const auto c = i + 1 < end ? static_cast<unsigned char>(text[i + 1]) : 0;
                if (!((b == 0xC3 && c >= 0x80 && c <= 0xBF) ||
                      (b == 0xC2 && c >= 0xA0 && c <= 0xBF))) {
                    whole = false;
                    break;
                }
                span += static_cast<char>((b & 0x03) << 6 | (c & 0x3F));
                i += 2;
            }
            if (!whole) {
                break;
            }
            want += span;
            taken = i;
        }
        std::string to(text.size() + 64, '#');
        std::size_t written = 0;
        const std::size_t got = latin1(reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size(), to.data(), written);
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(got, taken);
        ASSERT_EQ(to.substr(0, written), want);
    }
}

QUORVEL_AT_EACH_LEVEL(Utf8DecoderAtEachLevel);

TEST(CodePage1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string utf8 = Cp1252ToUtf8(all);
    Utf8Decoder decoder;
    std::string back(utf8.size(), '\0');
    back.resize(decoder.Decode(utf8, back.data()));
    decoder.Finish();
    EXPECT_TRUE(decoder.Valid());
    EXPECT_EQ(back, all);
    EXPECT_EQ(Cp1252ToUtf8("\xE4\x80 \x84"), "\xC3\xA4\xE2\x82\xAC \xE2\x80\x9E");
}

TEST(CodePage1252, WhatItCannotHoldBecomesAQuestionMark) {
    const struct {
        char32_t codePoint;
        char byte;
    } rows[] = {
        {U'a', 'a'},         {U'\0', '\0'},       {U'\u00E4', '\xE4'},
        {U'\u20AC', '\x80'}, {U'\u0081', '\x81'}, {U'\u0080', '?'},
        {U'\u0100', '?'},    {U'\u65E5', '?'},    {U'\U0001F600', '?'},
    };
    // The capital sharp s is the small one, as the conversion table spells both SS.
    EXPECT_EQ(UnicodeToCp1252(U'\u1E9E'), '\xDF');
    for (const auto& row : rows) {
        EXPECT_EQ(UnicodeToCp1252(row.codePoint), row.byte)
            << static_cast<std::uint32_t>(row.codePoint);
        if (row.byte != '?') {
            EXPECT_EQ(Cp1252ToUnicode(static_cast<unsigned char>(row.byte)), row.codePoint);
        }
    }
}

}  // namespace
