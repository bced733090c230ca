// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// encode and decode against the engine's whole-text conversions, with blocks so small that
// their boundaries fall inside figures runs, codes and UTF-8 sequences, from a pipe and from a
// file (which is read twice).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "cli/conversion_commands.h"
#include "common/text_model.h"
#include "engine/conversion_table.h"
#include "tests/cli/test_streams.h"
#include "tests/engine/levels.h"

namespace {

constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, 7, 64};

struct Converted {
    std::string output;
    cli::CommandResult result;
};

// A regular file in memory, read at any place as the threads of the UTF-8 check read it. A file
// of 64 blocks or more is checked in pieces and its text read a block ahead of the encoder, so
// that the tests' small blocks take that way too.
class PlacedSource : public FileSource {
  public:
    PlacedSource(std::string text, unsigned seed)
        : FileSource(text, seed), text_(std::move(text)) {}
    std::optional<std::uint64_t> Size() const override { return text_.size(); }
    std::size_t ReadAt(char* data, std::size_t size, std::uint64_t at) override {
        const std::string_view rest =
            std::string_view(text_).substr(std::min<std::size_t>(at, text_.size()));
        const std::size_t n = std::min(size, rest.size());
        std::copy_n(rest.data(), n, data);
        return n;
    }

  private:
    std::string text_;
};

enum class Source { Pipe, File };

Converted Encode(const std::string& input, Source source, std::size_t block,
                 std::size_t lookahead = cli::kEncodingLookahead) {
    cli::InputStream in =
        source == Source::Pipe
            ? InputOf(input, unsigned(block))
            : cli::InputStream(std::make_unique<PlacedSource>(input, unsigned(block)));
    StringSink out;
    Converted run;
    run.result = cli::EncodeCommand(in, out, block, lookahead);
    run.output = out.text;
    return run;
}

Converted Decode(const std::string& input, std::size_t block) {
    cli::InputStream in = InputOf(input, unsigned(block));
    StringSink out;
    Converted run;
    run.result = cli::DecodeCommand(in, out, block);
    run.output = out.text;
    return run;
}

std::string Encoded(std::string_view cp1252) {
    std::string digits;
    EXPECT_EQ(EncodeText(cp1252, digits).kind, ConversionOutcome::Kind::Done);
    return digits;
}

// Figures runs, umlauts in both spellings, line breaks and brackets, each several times.
const std::string kUtf8Text =
    "Treffen um 10:30 am Gleis 3, Zug (ICE) 1-2-3 = 6?\r\n"
    "Grüße aus Köln: 3.5 km, STRAẞE 12'000.\tÄÖÜ äöü\n"
    "Ende 99.";
const std::string kCp1252Text =
    "Treffen um 10:30 am Gleis 3, Zug (ICE) 1-2-3 = 6?\r\n"
    "Gr\xFC\xDF"
    "e aus K\xF6ln: 3.5 km, STRA\xDF"
    "E 12'000.\t\xC4\xD6\xDC \xE4\xF6\xFC\n"
    "Ende 99.";

TEST(EncodeCommand, MatchesTheEngineAtEveryBlockSizeInBothEncodings) {
    const std::string expected = Encoded(kCp1252Text) + "\n";
    for (const std::size_t block : kBlockSizes) {
        for (const Source source : {Source::Pipe, Source::File}) {
            for (const std::string& input : {kUtf8Text, kCp1252Text}) {
                // A pipe that decides on a few bytes as well as one that sees all.
                for (const std::size_t lookahead : {std::size_t{4}, cli::kEncodingLookahead}) {
                    SCOPED_TRACE(testing::Message()
                                 << "block " << block << " lookahead " << lookahead << " file "
                                 << (source == Source::File));
                    const Converted run = Encode(input + "\n", source, block, lookahead);
                    EXPECT_EQ(run.result.status, 0) << run.result.message;
                    EXPECT_EQ(run.output, expected);
                }
            }
        }
    }
}

TEST(DecodeCommand, MatchesTheEngineOnGroupsOfFiveAtEveryBlockSize) {
    const std::string digits = Encoded(kCp1252Text);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); i += 5) {
        grouped += digits.substr(i, 5);
        grouped += i % 50 == 45 ? "\r\n" : " ";
    }
    std::string expected;
    ASSERT_EQ(DecodeDigits(digits, expected).kind, ConversionOutcome::Kind::Done);
    for (const std::size_t block : kBlockSizes) {
        const Converted run = Decode(grouped + "\n", block);
        EXPECT_EQ(run.result.status, 0) << run.result.message;
        EXPECT_EQ(run.output, expected + "\n") << "block " << block;
    }
}

TEST(ConversionCommands, FailuresWriteTheOutputBeforeThemAndNameTheCharacterWhereItStands) {
    struct Case {
        bool encode;
        std::string input;
        std::string output;
        std::string message;
    };
    const std::string noCode = "' hat keinen Code in der Umwandlungstafel. (Stelle ";
    const Case cases[] = {
        // The euro sign, written in UTF-8 and in code page 1252 (made so by the 0xFC after it).
        {true, "Preis 10 \xE2\x82\xAC", Encoded("Preis 10 "), "Das Zeichen '€" + noCode + "10)"},
        {true, "Preis 10 \x80 \xFC", Encoded("Preis 10 "), "Das Zeichen '€" + noCode + "10)"},
        // A character that code page 1252 cannot hold; a control character.
        {true, "ab\xEF\xBC\x95", Encoded("ab"), "Das Zeichen '５" + noCode + "3)"},
        {true, "ab\r\n\x01", Encoded("ab\r\n"), "Das Zeichen '#1" + noCode + "5)"},
        // A character of Latin-1's upper half that the table has no code for.
        {true,
         "5 \xC2\xB0"
         "C",
         Encoded("5 "), "Das Zeichen '°" + noCode + "3)"},
        // An open number is closed before the failing character.
        {true, "10:3#", Encoded("10:3"), "Das Zeichen '#" + noCode + "5)"},
        // Valid UTF-8 after an invalid byte is code page 1252 all the same.
        {true, "B\xC3\xBCro \xFC", Encoded("B"), "Das Zeichen 'Ã" + noCode + "2)"},
        {false, "12 3\xC3\xA4 1", "AEI", "Das Zeichen 'ä' ist keine Ziffer. (Stelle 5)"},
        {false, "12 3\xE4 1", "AEI", "Das Zeichen 'ä' ist keine Ziffer. (Stelle 5)"},
        {false, "12 3\xF0\x9F\x98\x80", "AEI", "Das Zeichen '😀' ist keine Ziffer. (Stelle 5)"},
        {false, "9011100\r\n7", "1",
         "Diese Ziffern ergeben keinen Code der Umwandlungstafel. (Stelle 6)"},
        {false, "12 7", "AE", "Der Ziffernstrom endet mitten in einem Code. (Stelle 4)"},
    };
    for (const Case& c : cases) {
        for (const std::size_t block : kBlockSizes) {
            SCOPED_TRACE(c.input + " block " + std::to_string(block));
            const Converted run =
                c.encode ? Encode(c.input, Source::File, block) : Decode(c.input, block);
            EXPECT_EQ(run.result.status, 1);
            EXPECT_EQ(run.output, c.output + "\n");
            EXPECT_EQ(run.result.message, c.message);
        }
    }
}

TEST(EncodeCommand, TakesOneFinalLineBreakAndAByteOrderMarkAsNoText) {
    struct Case {
        std::string input;
        std::string text;
    };
    const Case cases[] = {
        {"ab", "ab"},
        {"ab\n", "ab"},
        {"ab\r\n", "ab"},
        {"ab\n\n", "ab\n"},
        {"ab\r", "ab\r"},
        {"\xEF\xBB\xBF"
         "ab\n",
         "ab"},
        {"\xEF\xBB\xBF", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        for (const Source source : {Source::Pipe, Source::File}) {
            const Converted run = Encode(c.input, source, 2);
            EXPECT_EQ(run.result.status, 0) << run.result.message;
            EXPECT_EQ(run.output, Encoded(c.text) + "\n") << c.input;
        }
    }
}

TEST(EncodeCommand, APipeLongerThanItsLookaheadTakesTheRestAfterAnInvalidByteAsCodePage1252) {
    // The first bytes were UTF-8, so "ü" stays as decoded; from the lone 0xFC on, code page 1252.
    const Converted run = Encode("B\xC3\xBCro \xFC", Source::Pipe, 3, 4);
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    EXPECT_EQ(run.output, Encoded("B\xFCro \xFC") + "\n");
}

// Long UTF-8 texts go many bytes at a time (by the level's vector loop): umlauts at every place
// of such a stretch, also cut at its end, and characters that end it, give what the same text
// in code page 1252 gives.
// A file whose reads fail from some place on.
class FailingFile : public PlacedSource {
  public:
    FailingFile(std::string text, std::size_t failFrom)
        : PlacedSource(std::move(text), 1), failFrom_(failFrom) {}
    std::size_t ReadSome(char* data, std::size_t size) override {
        if (read_ >= failFrom_) {
            throw cli::IoError("Eingabe", EIO);
        }
        const std::size_t got = PlacedSource::ReadSome(data, std::min(size, failFrom_ - read_));
        read_ += got;
        return got;
    }
    bool Rewind() override {
        read_ = 0;
        return PlacedSource::Rewind();
    }

  private:
    std::size_t failFrom_;
    std::size_t read_ = 0;
};

// A large file's text is read a block ahead of the encoder: a read that fails arrives as the
// error all the same, after the digits of the blocks before it.
TEST(EncodeCommand, AReadErrorAheadOfTheEncoderEndsTheCommandWithIt) {
    const std::string text(2000, 'a');
    const std::string all = Encoded(text);
    for (const std::size_t failFrom : {std::size_t{0}, std::size_t{7}, std::size_t{1000}}) {
        cli::InputStream in(std::make_unique<FailingFile>(text, failFrom));
        StringSink out;
        EXPECT_THROW(cli::EncodeCommand(in, out, 5), cli::IoError) << failFrom;
        EXPECT_LE(out.text.size(), all.size());
        EXPECT_EQ(out.text, all.substr(0, out.text.size()));
    }
}

// Checked in pieces by several threads, a text is UTF-8 exactly when it is so whole: characters
// of every length across the pieces' borders, and a wrong byte, a lone continuation or a cut
// sequence anywhere, also at a border or at the very start or end.
TEST(EncodeCommand, TheUtf8CheckInPiecesDecidesAsTheWholeCheck) {
    const std::string_view pieces[] = {
        "a", "Gleis 3 ", "\xC3\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r\n"};
    const std::string_view wrong[] = {"\x80", "\xC3",         "\xE2\x82",
                                      "\xFF", "\xED\xA0\x80", "\x80\x80\x80\x80"};
    std::mt19937 rng(3);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = rng() % 80;
        while (text.size() < length) {
            text += pieces[rng() % std::size(pieces)];
        }
        if (round % 2 != 0) {
            text.insert(rng() % (text.size() + 1), wrong[rng() % std::size(wrong)]);
        }
        Utf8Decoder whole;
        whole.Check(text);
        whole.Finish();
        PlacedSource source(text, 1);
        const std::uint64_t piece = 1 + rng() % 9;
        const unsigned threads = 1 + static_cast<unsigned>(rng() % 4);
        ASSERT_EQ(cli::IsUtf8InPieces(source, text.size(), piece, threads), whole.Valid())
            << testing::PrintToString(text) << " pieces of " << piece << ", " << threads
            << " threads";
    }
}

class EncodeCommandAtEachLevel : public AtEachLevel {};

TEST_P(EncodeCommandAtEachLevel, LongUtf8TextsGiveWhatTheirCodePage1252FormGives) {
    const std::pair<std::string, std::string> letters[] = {
        {"\xC3\xBC", "\xFC"}, {"\xC3\x9F", "\xDF"}, {"\xC3\x84", "\xC4"}};
    std::string utf8;
    std::string cp1252;
    for (std::size_t k = 0; k < 150; ++k) {
        utf8.append(k % 67, k % 2 == 0 ? 'a' : '7');
        cp1252.append(k % 67, k % 2 == 0 ? 'a' : '7');
        utf8 += letters[k % 3].first;
        cp1252 += letters[k % 3].second;
    }
    const std::pair<std::string, std::string> ends[] = {
        {"", ""}, {" 5 \xC2\xB0", " 5 \xB0"}, {"\xC2\x81", "\x81"}, {"\xE2\x82\xAC", "\x80"}};
    for (const auto& [utf8End, cp1252End] : ends) {
        for (const std::size_t block : {std::size_t{64}, std::size_t{100}, std::size_t{4096}}) {
            for (const Source source : {Source::Pipe, Source::File}) {
                SCOPED_TRACE(testing::Message() << cp1252End.size() << " block " << block);
                const Converted a = Encode(utf8 + utf8End, source, block);
                const Converted b = Encode(cp1252 + cp1252End, source, block);
                EXPECT_EQ(a.result.status, b.result.status);
                EXPECT_EQ(a.result.message, b.result.message);
                EXPECT_TRUE(a.output == b.output);
            }
        }
    }
    // U+0080, which code page 1252 cannot hold (its byte 0x80 is the euro sign), is a control
    // character, named by its code.
    const Converted run = Encode(utf8 + "\xC2\x80" + std::string(100, 'a'), Source::File, 4096);
    EXPECT_EQ(run.result.message,
              "Das Zeichen '#128' hat keinen Code in der "
              "Umwandlungstafel. (Stelle " +
                  std::to_string(cp1252.size() + 1) + ")");
}

QUORVEL_AT_EACH_LEVEL(EncodeCommandAtEachLevel);

}  // namespace
