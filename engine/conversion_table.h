// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The conversion table: a message as text becomes a digit stream and back. Frequent letters take
// one digit, the others two; numbers are written out digit by digit between two figures codes,
// each digit three times, so that one wrong digit cannot change a number unseen.
//
// Texts are code page 1252 bytes, as everywhere in the engine. A caller that reads Unicode puts
// the capital sharp s (U+1E9E) in as 0xDF (it spells the same as the small one); a character it
// cannot put into code page 1252 has no code either: it feeds what stands before it, calls
// Finish and names that character itself, which gives the same output as a failure found here.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// What a row's code stands for.
enum class RowRole : std::uint8_t {
    Letter,     // the row's characters; decodes as the first of them
    Mark,       // as Letter, and also allowed between figures
    Blank,      // blank, tab and every line break (CR LF counts once); decodes as a blank
    Brackets,   // two characters that decode alternately, the first one first
    Figures,    // starts a number and ends it
    CodeGroup,  // this digit and a fixed number of digits after it, decoded as they are
};

struct ConversionRow {
    std::string_view code;        // one digit, or two
    std::string_view characters;  // the characters it stands for (none for Figures, CodeGroup)
    RowRole role = RowRole::Letter;
};

// A character written as other characters of the table, as German telegraphy writes umlauts.
struct Spelling {
    char character;
    std::string_view spelled;  // at most four digits once encoded
};

// The table as data: the conversions read it and know no character of their own.
struct ConversionTable {
    std::span<const ConversionRow> rows;
    std::span<const Spelling> spellings;
    std::string_view numberMarks;  // the marks that may join digits into one number
    int codeGroupDigits = 3;       // digits after a CodeGroup row's digit
    std::string_view codeGroupOpen;
    std::string_view codeGroupClose;
};

// A, E, I, N, O, T in one digit; the other letters in 70-89; figures, marks and the blank in
// 90-99; 0 and three digits a code group, written "[Code 123]".
extern const ConversionTable kStandardTable;

struct ConversionOutcome {
    enum class Kind : std::uint8_t {
        Done,
        NoCode,          // text to digits: the character has no code
        NotADigit,       // digits to text: the character is no digit, blank, tab or line break
        InvalidCode,     // digits to text: no code starts with these digits here
        IncompleteCode,  // digits to text: the stream ends inside a code
    };
    Kind kind = Kind::Done;
    unsigned char character = 0;  // NoCode, NotADigit: the failing byte
    // 1-based over the whole input: the failing character, or the first digit of the code.
    std::uint64_t position = 0;

    friend bool operator==(const ConversionOutcome&, const ConversionOutcome&) = default;
};

namespace conversion_detail {

// One lookup per text byte: its digits and what kind of byte it is.
struct EncodeEntry {
    std::array<char, 4> digits{};
    std::uint8_t length = 0;
    std::uint8_t kind = 0;
};

struct DecodeFirst {
    char character = 0;
    std::uint8_t kind = 0;
};

struct DecodePair {
    char character = 0;
    std::uint8_t role = 0;
};

}  // namespace conversion_detail

namespace kernels {
struct CodeTables;
struct TextTables;
}  // namespace kernels

// Text to digits, fed block by block: a number, a CR LF or a mark after a number may span
// blocks, and positions count over everything fed. After a failure nothing more is written, and
// `digits` holds what the text before the failing character gives when it ends there.
class TextEncoder {
  public:
    explicit TextEncoder(const ConversionTable& table = kStandardTable);
    ~TextEncoder();

    // Appends the digits of `block`. Returns the failure once there is one, else Done.
    ConversionOutcome Feed(std::string_view block, std::string& digits);
    // The end of the text: closes an open number.
    ConversionOutcome Finish(std::string& digits);

  private:
    char* Run(const unsigned char* p, const unsigned char* end, char* out);
    char* Span(const unsigned char* p, char* out);
    char* Step(unsigned char c, std::uint64_t position, char* out);
    char* Close(char* out);

    std::array<conversion_detail::EncodeEntry, 256> entries_{};
    // By byte, for the vector loops: its code's digits one table each, whether it is a mark, and
    // the digits it writes by what stands before it.
    std::unique_ptr<kernels::TextTables> wideTables_;
    std::array<char, 2> figures_{};
    std::uint64_t consumed_ = 0;
    ConversionOutcome failure_;
    bool inFigures_ = false;
    bool afterCarriageReturn_ = false;
    bool markPending_ = false;
    unsigned char pendingMark_ = 0;
};

// Digits to text, fed block by block: a code, a figures run and the bracket alternation may span
// blocks. Blanks, tabs and line breaks between digits are skipped, also inside a code. After a
// failure nothing more is written, and `text` holds every code finished before it.
class DigitDecoder {
  public:
    explicit DigitDecoder(const ConversionTable& table = kStandardTable);
    ~DigitDecoder();

    ConversionOutcome Feed(std::string_view block, std::string& text);
    // The end of the stream: a code left open is a failure at its first digit.
    ConversionOutcome Finish(std::string& text);

  private:
    // The constructor's steps: the table read into the lookups of the steps and the loops.
    void ReadCodes(const ConversionTable& table);
    void FindPrefixRange();
    void FillPairTables();
    void FillFigureTables(const ConversionTable& table);

    char* Run(const unsigned char* p, const unsigned char* end, char* out);
    struct FastState {
        bool figures;
        bool open;
        bool stuck;  // at a code that only the steps take
    };
    const unsigned char* FastRun(const unsigned char* p, const unsigned char* end, char*& out);
    unsigned DecodeWindow(const unsigned char* digits, unsigned count, char*& out,
                          FastState& state) const;
    // The steps of a window's codes that no vector loop takes.
    enum class WindowStep : std::uint8_t {
        Taken,  // a code decoded
        Pair,   // a two-digit code starts here
        Cut,    // the window ends inside the code
        Stuck,  // a code that only the digit by digit steps take
    };
    void RunOutside(const unsigned char* d, unsigned m, unsigned& i, char*& out) const;
    WindowStep FirstDigitCode(const unsigned char* d, unsigned m, unsigned& i, char*& out) const;
    WindowStep FigureDigit(const unsigned char* d, unsigned m, unsigned& i, char*& out) const;
    WindowStep PairCode(const unsigned char* d, unsigned m, unsigned& i, char*& out, bool& figures,
                        bool& open) const;
    char* Digit(unsigned char c, std::uint64_t position, char* out);
    char* Resolve(char* out);
    char* Pair(char* out);
    void Fail(ConversionOutcome::Kind kind, unsigned char c, std::uint64_t position);

    std::array<conversion_detail::DecodeFirst, 256> first_{};
    std::array<conversion_detail::DecodePair, 100> pairs_{};
    std::array<char, 256> fastPairs_{};           // by the low nibbles of two digits; 0 where slow
    std::unique_ptr<kernels::CodeTables> codes_;  // the same for the vector loops
    std::array<char, 2> brackets_{};
    std::string codeGroupOpen_;
    std::string codeGroupClose_;
    int codeGroupDigits_ = 3;
    unsigned char prefixLow_ = 0;  // two-digit codes start with the digits prefixLow_..prefixHigh_
    unsigned char prefixHigh_ = 0;
    bool prefixRange_ = false;  // and no other digit starts one
    std::uint64_t consumed_ = 0;
    ConversionOutcome failure_;
    bool inFigures_ = false;
    bool bracketOpen_ = false;
    int pendingCount_ = 0;
    std::array<unsigned char, 8> pending_{};
    std::array<std::uint64_t, 8> pendingPosition_{};
};

// The whole text at once, through the same converters. The result is appended.
ConversionOutcome EncodeText(std::string_view text, std::string& digits,
                             const ConversionTable& table = kStandardTable);
ConversionOutcome DecodeDigits(std::string_view digits, std::string& text,
                               const ConversionTable& table = kStandardTable);
