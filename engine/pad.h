// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Key pads: numbered sheets of random key digits, each used for one message and then burnt.
//
// The pad's text form, which both programs read and write and which the partners share:
//
//     Quorvel-Block 3920174658 Ausfertigung A
//
//     Blatt 48213 A
//     12345 67890 12345 67890 12345 67890 12345 67890 12345 67890
//     12345 67890 12345
//
//     Blatt 00716 B verbraucht
//
// ASCII, every line ended by LF (the last one too). The head line names the pad's identity (ten
// random digits, the same in every copy) and, for the two copies of a pair, the copy: A sends
// with the sheets of book A and reads those of book B, and B the other way round; a pad without
// "Ausfertigung" is a one-way pad, whose sheets have no book. One empty line follows the head
// line. A sheet is its header line `Blatt NNNNN` (the indicator, five decimal digits; in a pair
// followed by the sheet's book) and its key digits in groups of five, one blank between groups,
// ten groups to a line; only the sheet's last digit line may hold fewer. A used sheet is the one
// line `Blatt NNNNN [B] verbraucht`. One empty line stands between two sheets, none after the
// last. Every unused sheet has at least one group; sheets may differ in length. Indicators are
// unique within a pad. Pads made before the head line existed start with their first sheet and
// are read as one-way pads without an identity. A byte order mark at the start and CR LF line
// ends (an editor's) are read too; the pad is always written as above.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kPadGroupLength = 5;
inline constexpr std::size_t kPadGroupsPerLine = 10;
inline constexpr std::size_t kPadIndicatorCount = 100'000;  // five decimal digits
inline constexpr std::size_t kPadMaxSheets = 10'000;
inline constexpr std::size_t kPadDefaultSheets = 50;
inline constexpr std::size_t kPadDefaultGroups = 50;

inline constexpr std::size_t kPadIdentityLength = 10;

// Who sends with a sheet: in a pair, the partner of copy A or of copy B; in a one-way pad, None.
enum class PadBook : std::uint8_t { None, A, B };

struct PadSheet {
    std::uint32_t indicator = 0;  // below kPadIndicatorCount; its text is IndicatorText
    bool used = false;
    std::string digits;  // the key digits, "0"-"9", a multiple of five; empty once used
    PadBook book = PadBook::None;

    friend bool operator==(const PadSheet&, const PadSheet&) = default;
};

struct Pad {
    std::vector<PadSheet> sheets;  // in file order; in a pair all of book A before book B
    std::string identity;          // kPadIdentityLength digits; empty for a pad without head line
    PadBook copy = PadBook::None;  // the book this copy sends with; None for a one-way pad

    friend bool operator==(const Pad&, const Pad&) = default;
};

// Whether messages with the pad carry check groups: every pad with a head line does.
inline bool HasCheckGroups(const Pad& pad) {
    return !pad.identity.empty();
}

// The book whose sheets the other copy sends with: B for A, A for B, None for a one-way pad.
PadBook PartnerBook(PadBook book);

// "A" or "B"; empty for None.
std::string_view BookLetter(PadBook book);

// The indicator's five digits, leading zeros included.
std::string IndicatorText(std::uint32_t indicator);

// The indicator that five decimal digits name; nothing for any other text.
std::optional<std::uint32_t> ParseIndicator(std::string_view text);

// A new one-way pad of `sheets` sheets of `groups` groups of five key digits each, from the same
// generator as the random key (getrandom), with a head line and a random identity. Indicators
// are drawn at random, a clash with an earlier sheet's indicator drawn again; key digits are
// uniform. Callers check the sizes first: sheets outside 1..kPadMaxSheets or groups of 0 throw
// std::invalid_argument. Throws std::system_error when the generator cannot be read and
// std::bad_alloc when the pad does not fit in memory.
Pad MakePad(std::size_t sheets, std::size_t groups);

// Copy A of a new pair: `sheets` sheets of book A, then `sheets` of book B, indicators unique
// over both. Copy B is the same pad with `copy` set to B. Sizes and throws as MakePad.
Pad MakePadPair(std::size_t sheets, std::size_t groups);

struct PadReadOutcome {
    enum class Kind {
        Read,                // the text is a pad
        NoSheet,             // the text is empty
        HeaderExpected,      // where a sheet starts: not `Blatt NNNNN` [` verbraucht`]; in a
                             // pair, the book letter missing; in a one-way pad, one there
        DuplicateIndicator,  // a header repeats the indicator of an earlier sheet
        DigitsExpected,      // an unused sheet's header with no digit line after it
        BadDigitLine,        // not one to ten groups of five digits with single blanks between
        SeparatorExpected,   // after a used sheet's header or a sheet's short last line, a line
                             // that is not the empty line between sheets; or a header straight
                             // after a digit line
        EmptyLine,           // an empty line before the first sheet, after the last, or a
                             // second one between two sheets
        HeadExpected,        // a first line that starts "Quorvel-Block" but is no head line
        MissingLineEnd,      // the last line has no LF
    };
    Kind kind = Kind::Read;
    std::size_t line = 0;  // 1-based line that is wrong (for DigitsExpected the header's); 0 when
                           // Read

    friend bool operator==(const PadReadOutcome&, const PadReadOutcome&) = default;
};

// Reads the pad's text form into `pad`. On any failure, `pad` keeps what it held and the outcome
// names the first wrong line. Throws only std::bad_alloc, leaving `pad` as it was.
PadReadOutcome ParsePad(std::string_view text, Pad& pad);

// The pad's text form, into a caller's buffer, which is replaced.
void WritePadText(const Pad& pad, std::string& text);

// Appends digits as a pad writes them: groups of five with a blank between, ten groups to a
// line, each line ending in a line break (a sheet's digit lines, a cipher's lines).
void AppendDigitLines(std::string_view digits, std::string& text);

// The key digits of every unused sheet.
std::size_t UnusedDigits(const Pad& pad);

// The sheets that give one message its key, and how many of their digits it takes.
struct PadSelection {
    enum class Kind {
        Taken,             // `sheets` give the key
        NoUnusedSheet,     // encryption: every sheet of the pad is used
        TooFewDigits,      // the chosen sheets and the unused ones after them fall `missing`
                           // digits short
        UnknownIndicator,  // decryption: no sheet has the indicator
        SheetUsed,         // decryption: the indicator's sheet is used
        OwnBook,           // decryption: the indicator is a sheet of the copy's own book
    };
    Kind kind = Kind::Taken;
    std::vector<std::size_t> sheets;  // Taken: indexes into Pad::sheets, in file order, all unused
    std::size_t digits = 0;           // the key digits asked for
    std::size_t missing = 0;          // TooFewDigits; NoUnusedSheet: `digits`

    friend bool operator==(const PadSelection&, const PadSelection&) = default;
};

// The sender's rule: the first unused sheet of the copy's own book (of all sheets in a one-way
// pad), and as many of the unused sheets of that book after it in file order (skipping used
// ones) as `digits` need. Even a message of no digits takes one sheet, for its indicator.
// Nothing is taken when the unused digits fall short.
PadSelection SelectSheetsToEncrypt(const Pad& pad, std::size_t digits);

// The receiver's rule: the sheet with the indicator, and as many of the unused sheets of its
// book after it in file order as `digits` need, so that both copies of a pad agree on the key.
// A copy of a pair reads only its partner's book: an indicator of its own is OwnBook.
PadSelection SelectSheetsToDecrypt(const Pad& pad, std::uint32_t indicator, std::size_t digits);

// The unused sheets and their digits of one book (None: of a one-way pad's sheets).
struct PadBookCount {
    std::size_t sheets = 0;
    std::size_t digits = 0;
};
PadBookCount CountUnused(const Pad& pad, PadBook book);

// Appends the selection's key: the first `selection.digits` digits of its sheets' digits
// concatenated in order. Throws only std::bad_alloc, before `key` changes.
void AppendKeyDigits(const Pad& pad, const PadSelection& selection, std::string& key);

// Burns the selection's sheets: they become used and their digits are gone, also the digits
// that the message did not need.
void MarkSheetsUsed(Pad& pad, const PadSelection& selection);
