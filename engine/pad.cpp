// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pad.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "common/wipe.h"
#include "engine/random_digits.h"

namespace {

constexpr std::string_view kHead = "Quorvel-Block ";
constexpr std::string_view kCopy = " Ausfertigung ";
constexpr std::string_view kHeader = "Blatt ";
constexpr std::string_view kUsed = " verbraucht";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kIndicatorLength = 5;
constexpr std::size_t kFullLine = kPadGroupsPerLine * (kPadGroupLength + 1) - 1;

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return std::ranges::all_of(text, IsDigit);
}

struct Header {
    std::uint32_t indicator;
    bool used;
    PadBook book;
};

std::optional<PadBook> BookNamed(std::string_view letter) {
    if (letter == "A") {
        return PadBook::A;
    }
    if (letter == "B") {
        return PadBook::B;
    }
    return std::nullopt;
}

// `Blatt NNNNN [A|B] [verbraucht]`: the book letter stands in a pair's headers, and only there.
std::optional<Header> ParseHeader(std::string_view line, bool pair) {
    if (!line.starts_with(kHeader)) {
        return std::nullopt;
    }
    line.remove_prefix(kHeader.size());
    const std::optional<std::uint32_t> indicator = ParseIndicator(line.substr(0, kIndicatorLength));
    if (!indicator) {
        return std::nullopt;
    }
    line.remove_prefix(std::min(kIndicatorLength, line.size()));
    PadBook book = PadBook::None;
    if (pair) {
        if (line.size() < 2 || line[0] != ' ') {
            return std::nullopt;
        }
        const std::optional<PadBook> named = BookNamed(line.substr(1, 1));
        if (!named) {
            return std::nullopt;
        }
        book = *named;
        line.remove_prefix(2);
    }
    if (line.empty()) {
        return Header{*indicator, false, book};
    }
    if (line == kUsed) {
        return Header{*indicator, true, book};
    }
    return std::nullopt;
}

// `Quorvel-Block NNNNNNNNNN [Ausfertigung A|B]`
bool ParseHead(std::string_view line, Pad& pad) {
    if (!line.starts_with(kHead)) {
        return false;
    }
    line.remove_prefix(kHead.size());
    const std::string_view identity = line.substr(0, kPadIdentityLength);
    if (identity.size() != kPadIdentityLength || !AllDigits(identity)) {
        return false;
    }
    line.remove_prefix(kPadIdentityLength);
    PadBook copy = PadBook::None;
    if (!line.empty()) {
        if (!line.starts_with(kCopy)) {
            return false;
        }
        const std::optional<PadBook> named = BookNamed(line.substr(kCopy.size()));
        if (!named) {
            return false;
        }
        copy = *named;
    }
    pad.identity = identity;
    pad.copy = copy;
    return true;
}

// The number of groups on a digit line, or 0 when it is not one to ten groups of five digits
// with single blanks between them.
std::size_t DigitLineGroups(std::string_view line) {
    if (line.empty() || line.size() > kFullLine || (line.size() + 1) % (kPadGroupLength + 1) != 0) {
        return 0;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool blankPlace = i % (kPadGroupLength + 1) == kPadGroupLength;
        if (blankPlace ? line[i] != ' ' : !IsDigit(line[i])) {
            return 0;
        }
    }
    return (line.size() + 1) / (kPadGroupLength + 1);
}

// What the parser expects of the next line.
enum class Expect {
    Head,         // the first line: a head line, or the header of a pad made before them
    HeadEnd,      // the empty line after the head line
    Header,       // after the empty line between sheets
    Digits,       // after an unused sheet's header
    DigitsOrEnd,  // after a full digit line: more digits, or the sheet ends
    SheetEnd,     // after a used sheet's header or a short digit line
};

// Draws `count` indicators no earlier one has, marking them in `taken`.
void DrawIndicators(std::size_t count, std::vector<bool>& taken, std::vector<std::uint32_t>& out) {
    std::string pool;
    while (count > 0) {
        // A batch per round: with clashes redrawn in the next, a few rounds do even the largest
        // pad, where one generator call per indicator would cost a pool refill each.
        pool.clear();
        AppendRandomDigits(NumberFormat::Decimal, count * kIndicatorLength, pool);
        for (std::size_t at = 0; at < pool.size(); at += kIndicatorLength) {
            const std::uint32_t indicator = *ParseIndicator({pool.data() + at, kIndicatorLength});
            if (taken[indicator]) {
                continue;
            }
            taken[indicator] = true;
            out.push_back(indicator);
            --count;
        }
    }
}

// `sheets` sheets, or for a pair `sheets` of book A and then `sheets` of book B; indicators unique
// over all.
Pad MakeSheets(std::size_t sheets, std::size_t groups, bool pair) {
    if (sheets < 1 || sheets > kPadMaxSheets || groups < 1) {
        throw std::invalid_argument("MakePad: sheets or groups out of range");
    }
    const std::size_t total = pair ? 2 * sheets : sheets;
    if (groups > std::string().max_size() / kPadGroupLength / total) {
        throw std::bad_alloc();
    }
    const std::size_t perSheet = groups * kPadGroupLength;

    std::vector<bool> taken(kPadIndicatorCount);
    std::vector<std::uint32_t> indicators;
    indicators.reserve(total);
    DrawIndicators(total, taken, indicators);

    Pad pad;
    // The identity names the pad, not its key: drawn on its own, never from key digits.
    AppendRandomDigits(NumberFormat::Decimal, kPadIdentityLength, pad.identity);
    pad.copy = pair ? PadBook::A : PadBook::None;
    // One draw for all key digits: each call of the generator refills a whole pool.
    std::string digits;
    AppendRandomDigits(NumberFormat::Decimal, total * perSheet, digits);
    pad.sheets.resize(total);
    for (std::size_t i = 0; i < total; ++i) {
        pad.sheets[i].indicator = indicators[i];
        pad.sheets[i].digits.assign(digits, i * perSheet, perSheet);
        if (pair) {
            pad.sheets[i].book = i < sheets ? PadBook::A : PadBook::B;
        }
    }
    Wipe(digits);
    return pad;
}

}  // namespace

PadBook PartnerBook(PadBook book) {
    switch (book) {
        case PadBook::A:
            return PadBook::B;
        case PadBook::B:
            return PadBook::A;
        case PadBook::None:
            break;
    }
    return PadBook::None;
}

std::string_view BookLetter(PadBook book) {
    switch (book) {
        case PadBook::A:
            return "A";
        case PadBook::B:
            return "B";
        case PadBook::None:
            break;
    }
    return {};
}

std::string IndicatorText(std::uint32_t indicator) {
    std::string text(kIndicatorLength, '0');
    for (std::size_t i = kIndicatorLength; i-- > 0; indicator /= 10) {
        text[i] = static_cast<char>('0' + indicator % 10);
    }
    return text;
}

std::optional<std::uint32_t> ParseIndicator(std::string_view text) {
    if (text.size() != kIndicatorLength) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

Pad MakePad(std::size_t sheets, std::size_t groups) {
    return MakeSheets(sheets, groups, false);
}

Pad MakePadPair(std::size_t sheets, std::size_t groups) {
    return MakeSheets(sheets, groups, true);
}

namespace {

// One pass over a pad's lines: what the lines before lead it to expect, and the pad read so far.
class PadParser {
  public:
    using Kind = PadReadOutcome::Kind;

    // The fault of one line (without its line break), if it has one. `lastLine`: nothing follows.
    std::optional<PadReadOutcome> Line(std::string_view line, std::size_t number, bool lastLine) {
        if (expect_ == Expect::Head) {
            if (line.starts_with(kHead.substr(0, kHead.size() - 1))) {
                if (!ParseHead(line, read_)) {
                    return PadReadOutcome{Kind::HeadExpected, number};
                }
                expect_ = Expect::HeadEnd;
                return std::nullopt;
            }
            expect_ = Expect::Header;  // a pad made before head lines
        }
        if (expect_ == Expect::HeadEnd) {
            return EmptyLineAfterHead(line, number, lastLine);
        }
        if (line.empty()) {
            return EmptyLine(number, lastLine);
        }
        if (expect_ == Expect::Header) {
            return SheetHeader(line, number);
        }
        if (expect_ == Expect::Digits && line.starts_with(kHeader)) {
            return PadReadOutcome{Kind::DigitsExpected, headerLine_};
        }
        if (expect_ == Expect::SheetEnd ||
            (expect_ == Expect::DigitsOrEnd && line.starts_with(kHeader))) {
            return PadReadOutcome{Kind::SeparatorExpected, number};
        }
        return DigitLine(line, number);
    }

    // After the last line, numbered `lastNumber`: the pad, or what it lacks.
    PadReadOutcome Finish(std::size_t lastNumber, Pad& pad) {
        if (expect_ == Expect::Digits) {
            return {Kind::DigitsExpected, headerLine_};
        }
        if (read_.sheets.empty()) {  // a head line and nothing after it
            return {Kind::NoSheet, lastNumber};
        }
        pad = std::move(read_);
        return {};
    }

  private:
    std::optional<PadReadOutcome> EmptyLineAfterHead(std::string_view line, std::size_t number,
                                                     bool lastLine) {
        if (!line.empty()) {
            return PadReadOutcome{Kind::SeparatorExpected, number};
        }
        if (lastLine) {
            return PadReadOutcome{Kind::NoSheet, number};
        }
        expect_ = Expect::Header;
        return std::nullopt;
    }

    std::optional<PadReadOutcome> EmptyLine(std::size_t number, bool lastLine) {
        if (expect_ == Expect::Digits) {
            return PadReadOutcome{Kind::DigitsExpected, headerLine_};
        }
        if (expect_ == Expect::Header || lastLine) {
            return PadReadOutcome{Kind::EmptyLine, number};
        }
        expect_ = Expect::Header;
        return std::nullopt;
    }

    std::optional<PadReadOutcome> SheetHeader(std::string_view line, std::size_t number) {
        const std::optional<Header> header = ParseHeader(line, read_.copy != PadBook::None);
        if (!header) {
            return PadReadOutcome{Kind::HeaderExpected, number};
        }
        if (seen_[header->indicator]) {
            return PadReadOutcome{Kind::DuplicateIndicator, number};
        }
        seen_[header->indicator] = true;
        read_.sheets.push_back({header->indicator, header->used, {}, header->book});
        headerLine_ = number;
        expect_ = header->used ? Expect::SheetEnd : Expect::Digits;
        return std::nullopt;
    }

    std::optional<PadReadOutcome> DigitLine(std::string_view line, std::size_t number) {
        const std::size_t groups = DigitLineGroups(line);
        if (groups == 0) {
            return PadReadOutcome{Kind::BadDigitLine, number};
        }
        std::string& digits = read_.sheets.back().digits;
        for (std::size_t g = 0; g < groups; ++g) {
            digits.append(line.substr(g * (kPadGroupLength + 1), kPadGroupLength));
        }
        expect_ = groups == kPadGroupsPerLine ? Expect::DigitsOrEnd : Expect::SheetEnd;
        return std::nullopt;
    }

    Pad read_;
    std::vector<bool> seen_ = std::vector<bool>(kPadIndicatorCount);
    Expect expect_ = Expect::Head;
    std::size_t headerLine_ = 0;
};

}  // namespace

PadReadOutcome ParsePad(std::string_view text, Pad& pad) {
    // An editor may have put a byte order mark in front and saved the lines with CR LF.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    if (text.empty()) {
        return {PadReadOutcome::Kind::NoSheet, 1};
    }
    PadParser parser;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        const bool lastLine = end + 1 >= text.size();
        at = end + 1;
        if (line.ends_with('\r') && end < text.size()) {
            line.remove_suffix(1);
        }
        if (std::optional<PadReadOutcome> fault = parser.Line(line, lineNumber, lastLine)) {
            return *fault;
        }
        if (end == text.size()) {
            return {PadReadOutcome::Kind::MissingLineEnd, lineNumber};
        }
    }
    return parser.Finish(lineNumber, pad);
}

void WritePadText(const Pad& pad, std::string& text) {
    const bool pair = pad.copy != PadBook::None;
    std::size_t size = pad.identity.empty() ? 0 : kHead.size() + kPadIdentityLength + 2;
    size += pair ? kCopy.size() + 1 : 0;
    for (const PadSheet& sheet : pad.sheets) {
        size += kHeader.size() + kIndicatorLength + (sheet.used ? kUsed.size() : 0) + 2;
        size += pair ? 2 : 0;
        const std::size_t groups = (sheet.digits.size() + kPadGroupLength - 1) / kPadGroupLength;
        size += sheet.digits.size() + groups;  // a blank or an LF after each group
    }
    text.clear();
    text.reserve(size);
    if (!pad.identity.empty()) {
        text += kHead;
        text += pad.identity;
        if (pair) {
            text += kCopy;
            text += BookLetter(pad.copy);
        }
        text += "\n\n";
    }
    for (const PadSheet& sheet : pad.sheets) {
        if (&sheet != &pad.sheets.front()) {
            text += '\n';
        }
        text += kHeader;
        text += IndicatorText(sheet.indicator);
        if (pair) {
            text += ' ';
            text += BookLetter(sheet.book);
        }
        if (sheet.used) {
            text += kUsed;
        }
        text += '\n';
        AppendDigitLines(sheet.digits, text);
    }
}

void AppendDigitLines(std::string_view digits, std::string& text) {
    for (std::size_t at = 0, group = 0; at < digits.size(); at += kPadGroupLength, ++group) {
        text.append(digits.substr(at, kPadGroupLength));
        const bool lineEnds = group % kPadGroupsPerLine == kPadGroupsPerLine - 1 ||
                              at + kPadGroupLength >= digits.size();
        text += lineEnds ? '\n' : ' ';
    }
}

std::size_t UnusedDigits(const Pad& pad) {
    std::size_t count = 0;
    for (const PadSheet& sheet : pad.sheets) {
        count += sheet.used ? 0 : sheet.digits.size();
    }
    return count;
}

PadBookCount CountUnused(const Pad& pad, PadBook book) {
    PadBookCount count;
    for (const PadSheet& sheet : pad.sheets) {
        if (!sheet.used && sheet.book == book) {
            ++count.sheets;
            count.digits += sheet.digits.size();
        }
    }
    return count;
}

namespace {

// Takes the unused sheets of `first`'s book from `first` on until they hold `digits` digits;
// `first` itself is taken even for no digits.
PadSelection TakeFrom(const Pad& pad, std::size_t first, std::size_t digits) {
    PadSelection selection;
    selection.digits = digits;
    const PadBook book = pad.sheets[first].book;
    std::size_t held = 0;
    for (std::size_t i = first; i < pad.sheets.size(); ++i) {
        if (pad.sheets[i].used || pad.sheets[i].book != book) {
            continue;
        }
        selection.sheets.push_back(i);
        held += pad.sheets[i].digits.size();
        if (held >= digits) {
            return selection;
        }
    }
    selection.kind = PadSelection::Kind::TooFewDigits;
    selection.missing = digits - held;
    selection.sheets.clear();
    return selection;
}

}  // namespace

PadSelection SelectSheetsToEncrypt(const Pad& pad, std::size_t digits) {
    const auto first = std::find_if(pad.sheets.begin(), pad.sheets.end(), [&](const PadSheet& s) {
        return !s.used && s.book == pad.copy;
    });
    if (first == pad.sheets.end()) {
        return {PadSelection::Kind::NoUnusedSheet, {}, digits, digits};
    }
    return TakeFrom(pad, static_cast<std::size_t>(first - pad.sheets.begin()), digits);
}

PadSelection SelectSheetsToDecrypt(const Pad& pad, std::uint32_t indicator, std::size_t digits) {
    const auto sheet = std::find_if(pad.sheets.begin(), pad.sheets.end(),
                                    [&](const PadSheet& s) { return s.indicator == indicator; });
    if (sheet == pad.sheets.end()) {
        return {PadSelection::Kind::UnknownIndicator, {}, digits, 0};
    }
    if (pad.copy != PadBook::None && sheet->book == pad.copy) {
        return {PadSelection::Kind::OwnBook, {}, digits, 0};
    }
    if (sheet->used) {
        return {PadSelection::Kind::SheetUsed, {}, digits, 0};
    }
    return TakeFrom(pad, static_cast<std::size_t>(sheet - pad.sheets.begin()), digits);
}

void AppendKeyDigits(const Pad& pad, const PadSelection& selection, std::string& key) {
    key.reserve(key.size() + selection.digits);
    std::size_t left = selection.digits;
    for (const std::size_t i : selection.sheets) {
        const std::string& digits = pad.sheets[i].digits;
        const std::size_t take = std::min(left, digits.size());
        key.append(digits, 0, take);
        left -= take;
    }
}

void MarkSheetsUsed(Pad& pad, const PadSelection& selection) {
    for (const std::size_t i : selection.sheets) {
        pad.sheets[i].used = true;
        Wipe(pad.sheets[i].digits);
        std::string().swap(pad.sheets[i].digits);
    }
}
