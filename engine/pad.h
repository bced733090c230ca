#pragma once

// Key pads: numbered sheets of random key digits, each used for one message and then burnt.
//
// The pad's text form, which both programs read and write and which sender and receiver share:
//
//     Blatt 48213
//     12345 67890 12345 67890 12345 67890 12345 67890 12345 67890
//     12345 67890 12345
//
//     Blatt 00716 verbraucht
//
// ASCII, every line ended by LF (the last one too). A sheet is its header line `Blatt NNNNN`
// (the indicator, five decimal digits) and its key digits in groups of five, one blank between
// groups, ten groups to a line; only the sheet's last digit line may hold fewer. A used sheet is
// the one line `Blatt NNNNN verbraucht`. One empty line stands between two sheets, none before
// the first or after the last. Every unused sheet has at least one group; sheets may differ in
// length. Indicators are unique within a pad. Nothing else is read: the parser accepts exactly
// what WritePadText writes.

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

struct PadSheet {
    std::uint32_t indicator = 0;  // below kPadIndicatorCount; its text is IndicatorText
    bool used = false;
    std::string digits;  // the key digits, "0"-"9", a multiple of five; empty once used

    friend bool operator==(const PadSheet&, const PadSheet&) = default;
};

struct Pad {
    std::vector<PadSheet> sheets;  // in file order

    friend bool operator==(const Pad&, const Pad&) = default;
};

// The indicator's five digits, leading zeros included.
std::string IndicatorText(std::uint32_t indicator);

// The indicator that five decimal digits name; nothing for any other text.
std::optional<std::uint32_t> ParseIndicator(std::string_view text);

// A new pad of `sheets` sheets of `groups` groups of five key digits each, from the same
// generator as the random key (getrandom). Indicators are drawn at random, a clash with an
// earlier sheet's indicator drawn again; key digits are uniform. Callers check the sizes first:
// sheets outside 1..kPadMaxSheets or groups of 0 throw std::invalid_argument. Throws
// std::system_error when the generator cannot be read and std::bad_alloc when the pad does not
// fit in memory.
Pad MakePad(std::size_t sheets, std::size_t groups);

struct PadReadOutcome {
    enum class Kind {
        Read,                // the text is a pad
        NoSheet,             // the text is empty
        HeaderExpected,      // where a sheet starts: not `Blatt NNNNN` [` verbraucht`]
        DuplicateIndicator,  // a header repeats the indicator of an earlier sheet
        DigitsExpected,      // an unused sheet's header with no digit line after it
        BadDigitLine,        // not one to ten groups of five digits with single blanks between
        SeparatorExpected,   // after a used sheet's header or a sheet's short last line, a line
                             // that is not the empty line between sheets; or a header straight
                             // after a digit line
        EmptyLine,           // an empty line before the first sheet, after the last, or a
                             // second one between two sheets
        CarriageReturn,      // a line ends in CR (CR LF line ends)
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
    };
    Kind kind = Kind::Taken;
    std::vector<std::size_t> sheets;  // Taken: indexes into Pad::sheets, in file order, all unused
    std::size_t digits = 0;           // the key digits asked for
    std::size_t missing = 0;          // TooFewDigits; NoUnusedSheet: `digits`

    friend bool operator==(const PadSelection&, const PadSelection&) = default;
};

// The sender's rule: the first unused sheet, and as many of the unused sheets after it in file
// order (skipping used ones) as `digits` need. Even a message of no digits takes one sheet, for
// its indicator. Nothing is taken when the unused digits fall short.
PadSelection SelectSheetsToEncrypt(const Pad& pad, std::size_t digits);

// The receiver's rule: the sheet with the indicator, and as many of the unused sheets after it
// in file order as `digits` need, so that both copies of a pad agree on the key.
PadSelection SelectSheetsToDecrypt(const Pad& pad, std::uint32_t indicator, std::size_t digits);

// Appends the selection's key: the first `selection.digits` digits of its sheets' digits
// concatenated in order. Throws only std::bad_alloc, before `key` changes.
void AppendKeyDigits(const Pad& pad, const PadSelection& selection, std::string& key);

// Burns the selection's sheets: they become used and their digits are gone, also the digits
// that the message did not need.
void MarkSheetsUsed(Pad& pad, const PadSelection& selection);
