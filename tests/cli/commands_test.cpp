// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The commands against the engine on whole texts, with blocks so small that their boundaries
// fall everywhere.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cli/commands.h"
#include "common/text_model.h"
#include "engine/group.h"
#include "engine/prepare.h"
#include "tests/cli/test_streams.h"
#include "tests/oracle/oracle.h"

namespace {

// Runs the cli commands on texts cut into blocks of many sizes and compares them with results
// found in one piece. For combine, ExpectedCombine walks to the first failure and lets the engine
// give the digits before it, while RunCombine returns the command's result in the same struct.
// Clean and group are held against the engine's functions on the undivided text, key against
// length and alphabet alone. InputStream, which feeds the commands, is also tested by itself for
// the final line break and for where its reads land.
constexpr NumberFormat kFormats[] = {NumberFormat::Decimal, NumberFormat::Binary,
                                     NumberFormat::Hexadecimal};
constexpr OperationDirection kDirections[] = {OperationDirection::Addition,
                                              OperationDirection::Subtraction};
// Size 1 puts a boundary after every character, 31 to 33 lie around a power of two, and 1000 takes
// the shorter texts in one piece.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, 7, 16, 31, 32, 33, 64, 1000};

// What a stream must give: the first failing position found character by character (base
// character, end of the key, key character, then in binary a digit above 1), the engine's
// digits for the texts before it, and the message for it.
struct Expected {
    std::string output;
    int status = 0;
    std::string message;
};

// For binary all ten decimal digits convert: '5' passes here and is caught later as a digit above
// 1, which has a message of its own.
bool Converts(NumberFormat format, char c) {
    const bool decimal = c >= '0' && c <= '9';
    if (format != NumberFormat::Hexadecimal) {
        return decimal;
    }
    return decimal || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// In hexadecimal 'g' is named $g; in decimal a line break is #10 and E4 becomes ä in UTF-8. Codes
// 127 to 159 fall to the last branch and show as numbers.
std::string Shown(NumberFormat format, char c) {
    std::string text = format == NumberFormat::Hexadecimal ? "$" : "";
    // Where char is signed, E4 would be -28, miss both ranges and come out as #-28.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
        text.push_back(c);
    } else if (code >= 0xA0) {  // the planted umlauts, in an input that is no UTF-8
        text += Cp1252ToUtf8(std::string_view(&c, 1));
    } else {
        text.push_back('#');
        text += std::to_string(code);
    }
    return text;
}

std::string ConversionMessage(NumberFormat format, char c, const std::string& position) {
    std::string message = "'";  // appended: GCC 12 warns falsely on "literal" + string
    message += Shown(format, c);
    message += "' ist kein gültiger Integerwert. (Stelle ";
    message += position;
    message += ")";
    return message;
}

// The order of the branches decides which failure wins at one position. Base 12x4 with key 3456 in
// decimal addition stops at p = 2: the message says position 3, and the output is 46 and a line
// break.
Expected ExpectedCombine(const std::string& base, const std::string& key, NumberFormat format,
                         OperationDirection direction) {
    Expected expected;
    std::size_t p = 0;
    for (; p < base.size(); ++p) {
        const std::string position = std::to_string(p + 1);
        if (!Converts(format, base[p])) {
            expected.message = ConversionMessage(format, base[p], position);
        } else if (p >= key.size()) {
            // This message gives both full lengths and no position, so the command has to count
            // the rest of a base that it can no longer combine.
            expected.message =
                "... der Key-Strom ist kürzer als der Basis-Strom: " + std::to_string(key.size()) +
                " gegen " + std::to_string(base.size()) +
                " Zeichen. Fügen Sie weitere Key-Ziffern ein!";
        } else if (!Converts(format, key[p])) {
            expected.message = ConversionMessage(format, key[p], position);
        } else if (format == NumberFormat::Binary && (base[p] > '1' || key[p] > '1')) {
            // Both characters are known to be decimal digits by now, so comparing them with '1'
            // finds exactly 2 to 9.
            expected.message =
                "... der Ziffernstrom einer der Eingabestrings enthält keine Binärzahlen! "
                "(Stelle " +
                position + ")";
        } else {
            continue;
        }
        expected.status = 1;
        break;
    }
    // Both texts are cut to the p sound characters, so the engine must finish with Done. Without a
    // failure p is the length of the base, and what the key has beyond it is dropped.
    const CombineOutcome outcome =
        CombineStreams(std::string_view(base).substr(0, p), std::string_view(key).substr(0, p),
                       format, direction, expected.output);
    EXPECT_EQ(outcome.kind, CombineOutcome::Kind::Done);
    expected.output += '\n';
    return expected;
}

Expected RunCombine(const std::string& base, const std::string& key, NumberFormat format,
                    OperationDirection direction, std::size_t blockSize, unsigned seed) {
    cli::InputStream baseIn = InputOf(base, seed);
    cli::InputStream keyIn = InputOf(key, seed + 1);
    StringSink out;
    const cli::CommandResult result =
        cli::CombineCommand(baseIn, keyIn, format, direction, out, blockSize);
    return {out.text, result.status, result.message};
}

std::string RandomDigits(std::mt19937& rng, NumberFormat format, std::size_t n) {
    const std::string_view alphabet = PlainDigits(format);
    std::string text(n, '0');
    for (char& c : text) {
        c = alphabet[rng() % alphabet.size()];
    }
    return text;
}

// The kinds of failure, each planted at a chosen position of otherwise sound streams.
enum class Plant {
    None,
    BadBase,
    BadKey,
    ShortKey,
    // Gives the binary message in binary only. In decimal the planted 2 is a sound digit and
    // nothing fails; hexadecimal gets g, a conversion error.
    AboveOne,
    Control,
    ShortKeyBadBase,
    AboveOneBadKey
};

// Needs at to lie inside both texts; the caller makes them at least at + 2 long. Cutting the key
// to at characters makes at the first position without a key digit.
void PlantFailure(std::mt19937& rng, Plant plant, NumberFormat format, std::size_t at,
                  std::string& base, std::string& key) {
    switch (plant) {
        case Plant::None:
            break;
        case Plant::BadBase:
            // None of these five characters converts in any of the three formats.
            base[at] = "xG +\xE4"[rng() % 5];
            break;
        case Plant::BadKey:
            key[at] = "xG-\n\xFC"[rng() % 5];
            break;
        case Plant::ShortKey:
            key.resize(at);
            break;
        case Plant::AboveOne:
            (rng() % 2 ? base : key)[at] = format == NumberFormat::Hexadecimal ? 'g' : '2';
            break;
        case Plant::Control:
            // Codes 0 to 31, so a NUL or a line break inside the stream must be reported and not
            // skipped.
            base[at] = static_cast<char>(rng() % 32);
            break;
        case Plant::ShortKeyBadBase:  // the base character is still converted first
            key.resize(at);
            base[at] = 'x';
            break;
        case Plant::AboveOneBadKey:  // a conversion error before a digit above 1
            // In binary both characters are wrong at the same position, and the key's x must win
            // over the 2. In the other formats the 2 is sound and the x fails alone.
            base[at] = '2';
            key[at] = 'x';
            break;
    }
}

TEST(CombineCommand, MatchesTheEngineOnRandomTextsWithFailuresAtEveryBlockEdge) {
    // The fixed seed repeats the same 3 x 2 x 11 x 8 x 3 = 1584 cases in each run.
    std::mt19937 rng(15);
    const Plant plants[] = {
        Plant::None,     Plant::BadBase, Plant::BadKey,          Plant::ShortKey,
        Plant::AboveOne, Plant::Control, Plant::ShortKeyBadBase, Plant::AboveOneBadKey};
    for (const NumberFormat format : kFormats) {
        for (const OperationDirection direction : kDirections) {
            for (const std::size_t block : kBlockSizes) {
                for (const Plant plant : plants) {
                    // The last position of a block, the first of the next, and one at random.
                    for (const std::size_t at :
                         {block * 2 - 1, block * 2, std::size_t(rng() % 90)}) {
                        // For block 5, at is 9, 10 and a random index below 90. A length of at + 2
                        // leaves a character behind the failure, so a planted line break is never
                        // the last one, which InputStream would drop.
                        const std::size_t length = std::max<std::size_t>(at + 2, 100);
                        std::string base = RandomDigits(rng, format, length);
                        std::string key = RandomDigits(rng, format, length + rng() % 3);
                        PlantFailure(rng, plant, format, at, base, key);
                        SCOPED_TRACE(testing::Message()
                                     << "format " << int(format) << ", direction " << int(direction)
                                     << ", block " << block << ", failure " << int(plant) << " at "
                                     << at);
                        const Expected expected = ExpectedCombine(base, key, format, direction);
                        const Expected got =
                            RunCombine(base, key, format, direction, block, unsigned(rng()));
                        EXPECT_EQ(got.output, expected.output);
                        EXPECT_EQ(got.status, expected.status);
                        EXPECT_EQ(got.message, expected.message);
                    }
                }
            }
        }
    }
}

// Where the engine itself gives digits, the stream gives the same ones.
TEST(CombineCommand, GivesTheEnginesOwnResultWhereItHasOne) {
    std::mt19937 rng(7);
    for (const NumberFormat format : kFormats) {
        for (const OperationDirection direction : kDirections) {
            std::string base = RandomDigits(rng, format, 5000);
            std::string key = RandomDigits(rng, format, 5003);
            if (format == NumberFormat::Decimal) {
                base[3210] = 'Z';  // the engine keeps the digits before a decimal failure
            }
            std::string engine;
            const CombineOutcome outcome = CombineStreams(base, key, format, direction, engine);
            const Expected got = RunCombine(base, key, format, direction, 64, 3);
            // In decimal the Z at index 3210 leaves 3210 digits on both sides and status 1; the
            // other formats run to the end.
            EXPECT_EQ(got.output, engine + "\n");
            EXPECT_EQ(got.status, outcome.kind == CombineOutcome::Kind::Done ? 0 : 1);
        }
    }
}

TEST(CombineCommand, HandlesEmptyStreams) {
    // An empty base gives an empty result whatever the key; an empty key fails at once.
    EXPECT_EQ(RunCombine("", "", NumberFormat::Decimal, {}, 4, 1).output, "\n");
    EXPECT_EQ(RunCombine("\n", "xyz", NumberFormat::Hexadecimal, {}, 4, 1).output, "\n");
    // Both line breaks are dropped whole, which leaves 2 base characters against 0 in the key, the
    // numbers in the message.
    const Expected shortKey = RunCombine("12\r\n", "\r\n", NumberFormat::Binary, {}, 4, 1);
    EXPECT_EQ(shortKey.output, "\n");
    EXPECT_EQ(shortKey.status, 1);
    EXPECT_EQ(shortKey.message,
              "... der Key-Strom ist kürzer als der Basis-Strom: 0 gegen 2 Zeichen. Fügen Sie "
              "weitere Key-Ziffern ein!");
}

TEST(CombineCommand, KeyCharactersPastTheBaseAreNeverRead) {
    // The two base characters use 3 and 4 of the key, giving 1 + 3 and 2 + 4. The blank after them
    // would be a conversion error if it were looked at.
    const Expected got = RunCombine("12\n", "34 keine Ziffern\n\n", NumberFormat::Decimal,
                                    OperationDirection::Addition, 1, 1);
    EXPECT_EQ(got.output, "46\n");
    EXPECT_EQ(got.status, 0);
}

// A single line break at the very end is no part of a stream; every other character is.
TEST(InputStream, DropsOnlyOneFinalLineBreak) {
    // Both \n and \r\n count as one line break at the end, a lone \r does not: 123\n\r\n keeps
    // 123\n, and 12\n\r stays whole.
    const struct {
        std::string input;
        std::string stream;
    } rows[] = {
        {"", ""},
        {"\n", ""},
        {"\r\n", ""},
        {"\r", "\r"},
        {"123", "123"},
        {"123\n", "123"},
        {"123\r\n", "123"},
        {"123\n\n", "123\n"},
        {"123\r\n\r\n", "123\r\n"},
        {"123\n\r\n", "123\n"},
        {"12\r", "12\r"},
        {"12\n\r", "12\n\r"},
        {"1\n2\n", "1\n2"},
    };
    for (const auto& row : rows) {
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}}) {
            for (unsigned seed = 0; seed < 4; ++seed) {
                cli::InputStream in = InputOf(row.input, seed);
                std::string got;
                // An empty view is the end of the stream. The characters are copied out of each
                // view before the next call.
                for (std::string_view part; !(part = in.Next(block)).empty();) {
                    got += part;
                    // A short block is the last one.
                    if (part.size() < block) {
                        EXPECT_TRUE(in.Next(block).empty());
                        break;
                    }
                }
                EXPECT_EQ(got, row.stream)
                    << "input of " << row.input.size() << " bytes, block " << block;
            }
        }
    }
}

// Reads of every size into blocks of every size, from inputs opened at any offset: each read's
// destination is congruent with its offset in the file, which keeps the kernel's copy fast.
TEST(InputStream, ReadsLandAlignedWithTheirOffsetInTheFile) {
    // Counts the file offset along with the reads, so that each destination address can be judged
    // against it. Only the reported offset begins at start; the text is still delivered from its
    // first character.
    class RecordingSource : public FileSource {
      public:
        RecordingSource(std::string text, unsigned seed, std::uint64_t start)
            : FileSource(std::move(text), seed), start_(start), offset_(start) {}
        std::size_t ReadSome(char* data, std::size_t size) override {
            const auto address = reinterpret_cast<std::uintptr_t>(data);
            // Address and offset leave the same remainder by kReadAlignment exactly when their
            // difference is a multiple of it. The comparison adds 1 for a read that lands
            // elsewhere and 0 otherwise.
            misaligned += (address - offset_) % cli::InputStream::kReadAlignment != 0;
            ++reads;
            const std::size_t got = FileSource::ReadSome(data, size);
            // A read may give fewer bytes than asked for, so the offset moves by what came.
            offset_ += got;
            return got;
        }
        bool Rewind() override {
            offset_ = start_;
            return FileSource::Rewind();
        }
        std::uint64_t StartOffset() const override { return start_; }
        int misaligned = 0;
        int reads = 0;

      private:
        std::uint64_t start_;
        std::uint64_t offset_;
    };
    std::mt19937 rng(5);
    std::string text(200000, ' ');
    for (char& c : text) {
        c = static_cast<char>('0' + rng() % 10);
    }
    for (const std::uint64_t start : {0, 1, 2, 63, 4097}) {
        auto source = std::make_unique<RecordingSource>(text, static_cast<unsigned>(start), start);
        // Taken before the move, which leaves source empty; the object itself stays where it is.
        RecordingSource& recorded = *source;
        cli::InputStream in(std::move(source));
        // The second round reads after Rewind and must meet the same text and the same alignment.
        for (int round = 0; round < 2; ++round) {
            std::string got;
            for (std::string_view part; !(part = in.Next(1 + rng() % 70000)).empty();) {
                got += part;
            }
            EXPECT_EQ(got, text) << "start " << start;
            ASSERT_TRUE(in.Rewind());
        }
        // With only a few reads, the zero expected below would say little.
        EXPECT_GT(recorded.reads, 10);
        EXPECT_EQ(recorded.misaligned, 0) << "start " << start;
    }
}

TEST(CleanCommand, CleansAcrossBlocksAndCountsTheRemoved) {
    std::mt19937 rng(3);
    std::string text(3000, ' ');
    for (char& c : text) {
        // The literal has 24 characters written out, and index 24 is its closing NUL, so NUL
        // occurs in the text as well.
        c = "0123456789ABCDEFabc \r\n\t-"[rng() % 25];
    }
    text += '\n';  // the final line break is no character of the stream, so not removed
    // One call on the whole text is the measure for all block sizes. The last line break is left
    // out because InputStream drops it before the command sees it.
    const CleanedStream whole = CleanStream(std::string_view(text).substr(0, text.size() - 1));
    for (const std::size_t block : kBlockSizes) {
        cli::InputStream in = InputOf(text, unsigned(block));
        StringSink out;
        const cli::CommandResult result = cli::CleanCommand(in, out, block);
        EXPECT_EQ(out.text, whole.text + "\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.message,
                  "... beachten Sie, dass Ihr Eingabezahlenstrom verändert wurde! (" +
                      std::to_string(whole.removed) + " Zeichen entfernt)");
    }
    cli::InputStream clean = InputOf("12AB\r\n");
    StringSink out;
    EXPECT_EQ(cli::CleanCommand(clean, out, 2).message, "");
    EXPECT_EQ(out.text, "12AB\n");
}

TEST(GroupCommand, ContinuesGroupsAcrossBlocks) {
    std::mt19937 rng(5);
    for (const std::size_t length : {0, 1, 4, 5, 6, 10, 11, 99, 100, 101, 1234}) {
        std::string text = RandomDigits(rng, NumberFormat::Hexadecimal, length);
        // Index 7 exists from length 8 on; shorter texts stay plain digits.
        if (length > 7) {
            text[7] = ' ';  // blanks and line breaks are grouped like digits
            text[3] = '\n';
        }
        for (const std::size_t block : kBlockSizes) {
            cli::InputStream in = InputOf(text + "\r\n", unsigned(block));
            StringSink out;
            EXPECT_EQ(cli::GroupCommand(in, out, block).status, 0);
            EXPECT_EQ(out.text, GroupInFives(text) + "\n")
                << "length " << length << ", block " << block;
        }
    }
}

TEST(KeyCommand, WritesExactlyTheDigitsOfTheFormat) {
    for (const NumberFormat format : kFormats) {
        for (const std::uint64_t length : {0, 1, 7, 64, 65, 1000}) {
            StringSink out;
            EXPECT_EQ(cli::KeyCommand(length, format, out, 64).status, 0);
            // Asserted because the next check calls back, which needs a text that is not empty.
            // Length 0 still gives one character, the line break.
            ASSERT_EQ(out.text.size(), length + 1);
            EXPECT_EQ(out.text.back(), '\n');
            const std::string_view digits =
                format == NumberFormat::Hexadecimal ? "0123456789ABCDEF" : PlainDigits(format);
            // The first character that is no digit must be the final line break at index length; a
            // foreign one before it would give a smaller index.
            EXPECT_EQ(out.text.find_first_not_of(digits), length) << out.text;
        }
    }
}

}  // namespace

// Characters beyond ASCII, in UTF-8 and code page 1252, at every block size: a character is never
// split, counts once, and a message shows it whole.
TEST(Commands, CountCharactersNotBytes) {
    struct Case {
        const char* name;
        std::string input;
        std::string grouped;    // group's output
        std::uint64_t removed;  // clean's count
    };
    // Groups hold five characters, not bytes: 1234ä fills one with six bytes. In the second case
    // the stream's own blank is the fifth character, so two blanks meet; clean removes it and both
    // umlauts, hence 3. The literals are split after an escape because \xA4 would otherwise take
    // in the digits that follow.
    const Case cases[] = {
        {"UTF-8",
         "1234\xC3\xA4"
         "5678\n",
         "1234\xC3\xA4 5678\n", 1},
        {"UTF-8 umlauts and a blank",
         "\xC3\xA4"
         "123 \xC3\xBC"
         "45\n",
         "\xC3\xA4"
         "123  \xC3\xBC"
         "45\n",
         3},
        {"four bytes after eight digits",
         "12345678\xF0\x9F\x99\x82"
         "9\n",
         "12345 678\xF0\x9F\x99\x82"
         "9\n",
         1},
        {"code page 1252",
         "1234\xE4"
         "5678\xFC\n",
         "1234\xE4 5678\xFC\n", 2},
        {"UTF-8 cut off at the end is code page 1252", "1234\xC3", "1234\xC3\n", 1},
    };
    for (const Case& c : cases) {
        for (const std::size_t block : kBlockSizes) {
            cli::InputStream groupIn = InputOf(c.input, unsigned(block));
            StringSink grouped;
            EXPECT_EQ(cli::GroupCommand(groupIn, grouped, block).status, 0);
            EXPECT_EQ(grouped.text, c.grouped) << c.name << ", block " << block;
            cli::InputStream cleanIn = InputOf(c.input, unsigned(block));
            StringSink cleaned;
            EXPECT_EQ(cli::CleanCommand(cleanIn, cleaned, block).message,
                      "... beachten Sie, dass Ihr Eingabezahlenstrom verändert wurde! (" +
                          std::to_string(c.removed) + " Zeichen entfernt)")
                << c.name << ", block " << block;
        }
    }
    struct Failure {
        std::string base;
        std::string key;
        std::string message;
    };
    // EF BC 95 is the full-width 5, which does not convert. C2 85 is the control character U+0085,
    // shown by its one number 133 and not as two bytes. The last base holds 1, 2, ä and ö, 4
    // characters in 6 bytes, and the message must say 4.
    const Failure failures[] = {
        {"12\xEF\xBC\x95\n", "123\n", "'\xEF\xBC\x95' ist kein gültiger Integerwert. (Stelle 3)"},
        {"123\n",
         "1\xC3\xBC"
         "3\n",
         "'\xC3\xBC' ist kein gültiger Integerwert. (Stelle 2)"},
        {"1\xC2\x85\n", "12\n", "'#133' ist kein gültiger Integerwert. (Stelle 2)"},
        {"12\xC3\xA4\xC3\xB6", "1",
         "... der Key-Strom ist kürzer als der Basis-Strom: 1 gegen 4 Zeichen. Fügen Sie weitere "
         "Key-Ziffern ein!"},
    };
    for (const Failure& f : failures) {
        for (const std::size_t block : kBlockSizes) {
            EXPECT_EQ(RunCombine(f.base, f.key, NumberFormat::Decimal, {}, block, 7).message,
                      f.message)
                << f.base << ", block " << block;
        }
    }
}
