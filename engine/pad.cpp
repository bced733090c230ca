#include "engine/pad.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/random_digits.h"

namespace {

constexpr std::string_view kHeader = "Blatt ";
constexpr std::string_view kUsed = " verbraucht";
constexpr std::size_t kIndicatorLength = 5;
constexpr std::size_t kFullLine = kPadGroupsPerLine * (kPadGroupLength + 1) - 1;

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Header {
    std::uint32_t indicator;
    bool used;
};

std::optional<Header> ParseHeader(std::string_view line) {
    if (!line.starts_with(kHeader)) {
        return std::nullopt;
    }
    line.remove_prefix(kHeader.size());
    const std::optional<std::uint32_t> indicator = ParseIndicator(line.substr(0, kIndicatorLength));
    if (!indicator) {
        return std::nullopt;
    }
    line.remove_prefix(kIndicatorLength);
    if (line.empty()) {
        return Header{*indicator, false};
    }
    if (line == kUsed) {
        return Header{*indicator, true};
    }
    return std::nullopt;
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
    Header,       // the first line, or after the empty line between sheets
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

}  // namespace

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
    if (sheets < 1 || sheets > kPadMaxSheets || groups < 1) {
        throw std::invalid_argument("MakePad: sheets or groups out of range");
    }
    if (groups > std::string().max_size() / kPadGroupLength / sheets) {
        throw std::bad_alloc();
    }
    const std::size_t perSheet = groups * kPadGroupLength;

    std::vector<bool> taken(kPadIndicatorCount);
    std::vector<std::uint32_t> indicators;
    indicators.reserve(sheets);
    DrawIndicators(sheets, taken, indicators);

    // One draw for all key digits: each call of the generator refills a whole pool.
    std::string digits;
    AppendRandomDigits(NumberFormat::Decimal, sheets * perSheet, digits);
    Pad pad;
    pad.sheets.resize(sheets);
    for (std::size_t i = 0; i < sheets; ++i) {
        pad.sheets[i].indicator = indicators[i];
        pad.sheets[i].digits.assign(digits, i * perSheet, perSheet);
    }
    return pad;
}

PadReadOutcome ParsePad(std::string_view text, Pad& pad) {
    using Kind = PadReadOutcome::Kind;
    if (text.empty()) {
        return {Kind::NoSheet, 1};
    }
    Pad read;
    std::vector<bool> seen(kPadIndicatorCount);
    Expect expect = Expect::Header;
    std::size_t lineNumber = 0;
    std::size_t headerLine = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        const bool lastLine = end + 1 >= text.size();
        at = end + 1;
        if (line.ends_with('\r')) {
            return {Kind::CarriageReturn, lineNumber};
        }

        if (line.empty()) {
            if (expect == Expect::Digits) {
                return {Kind::DigitsExpected, headerLine};
            }
            if (expect == Expect::Header || lastLine) {
                return {Kind::EmptyLine, lineNumber};
            }
            expect = Expect::Header;
        } else if (expect == Expect::Header) {
            const std::optional<Header> header = ParseHeader(line);
            if (!header) {
                return {Kind::HeaderExpected, lineNumber};
            }
            if (seen[header->indicator]) {
                return {Kind::DuplicateIndicator, lineNumber};
            }
            seen[header->indicator] = true;
            read.sheets.push_back({header->indicator, header->used, {}});
            headerLine = lineNumber;
            expect = header->used ? Expect::SheetEnd : Expect::Digits;
        } else if (expect == Expect::Digits && line.starts_with(kHeader)) {
            return {Kind::DigitsExpected, headerLine};
        } else if (expect == Expect::SheetEnd ||
                   (expect == Expect::DigitsOrEnd && line.starts_with(kHeader))) {
            return {Kind::SeparatorExpected, lineNumber};
        } else {
            const std::size_t groups = DigitLineGroups(line);
            if (groups == 0) {
                return {Kind::BadDigitLine, lineNumber};
            }
            std::string& digits = read.sheets.back().digits;
            for (std::size_t g = 0; g < groups; ++g) {
                digits.append(line.substr(g * (kPadGroupLength + 1), kPadGroupLength));
            }
            expect = groups == kPadGroupsPerLine ? Expect::DigitsOrEnd : Expect::SheetEnd;
        }
        if (end == text.size()) {
            return {Kind::MissingLineEnd, lineNumber};
        }
    }
    if (expect == Expect::Digits) {
        return {Kind::DigitsExpected, headerLine};
    }
    pad = std::move(read);
    return {};
}

void WritePadText(const Pad& pad, std::string& text) {
    std::size_t size = 0;
    for (const PadSheet& sheet : pad.sheets) {
        size += kHeader.size() + kIndicatorLength + (sheet.used ? kUsed.size() : 0) + 2;
        const std::size_t groups = (sheet.digits.size() + kPadGroupLength - 1) / kPadGroupLength;
        size += sheet.digits.size() + groups;  // a blank or an LF after each group
    }
    text.clear();
    text.reserve(size);
    for (const PadSheet& sheet : pad.sheets) {
        if (&sheet != &pad.sheets.front()) {
            text += '\n';
        }
        text += kHeader;
        text += IndicatorText(sheet.indicator);
        if (sheet.used) {
            text += kUsed;
        }
        text += '\n';
        const std::string& digits = sheet.digits;
        for (std::size_t at = 0, group = 0; at < digits.size(); at += kPadGroupLength, ++group) {
            text.append(digits, at, kPadGroupLength);
            const bool lineEnds = group % kPadGroupsPerLine == kPadGroupsPerLine - 1 ||
                                  at + kPadGroupLength >= digits.size();
            text += lineEnds ? '\n' : ' ';
        }
    }
}

std::size_t UnusedDigits(const Pad& pad) {
    std::size_t count = 0;
    for (const PadSheet& sheet : pad.sheets) {
        count += sheet.used ? 0 : sheet.digits.size();
    }
    return count;
}

namespace {

// Takes the unused sheets from `first` on until they hold `digits` digits; `first` itself is
// taken even for no digits.
PadSelection TakeFrom(const Pad& pad, std::size_t first, std::size_t digits) {
    PadSelection selection;
    selection.digits = digits;
    std::size_t held = 0;
    for (std::size_t i = first; i < pad.sheets.size(); ++i) {
        if (pad.sheets[i].used) {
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
    const auto first = std::find_if(pad.sheets.begin(), pad.sheets.end(),
                                    [](const PadSheet& sheet) { return !sheet.used; });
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
        std::string().swap(pad.sheets[i].digits);
    }
}
