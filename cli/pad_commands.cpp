#include "cli/pad_commands.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/conversion_messages.h"
#include "common/pad_file.h"
#include "common/pad_messages.h"
#include "common/system_errors.h"
#include "common/text_model.h"
#include "common/unburnt_sheets.h"
#include "common/wipe.h"
#include "engine/conversion_table.h"
#include "engine/pad.h"

namespace cli {

namespace {

// A message is bounded by the pad's digits, so it is read whole.
std::string ReadWhole(InputStream& in) {
    std::string bytes;
    for (;;) {
        const std::string_view block = in.Next(kBlockSize);
        if (block.empty()) {
            return bytes;
        }
        bytes.append(block);
    }
}

// The failing character for a terminal: control characters (C0, DEL and C1) as "#" and their
// code, so that nothing in the input can steer the terminal; any other in UTF-8.
std::string ShownForTerminal(unsigned char character) {
    const char16_t unicode = Cp1252ToUnicode(character);
    if (unicode < 32 || (unicode >= 0x7F && unicode < 0xA0)) {
        std::string shown = "#";  // appended: GCC 12 warns falsely on "a" + s
        shown += std::to_string(character);
        return shown;
    }
    return ShownCharacter(Cp1252ToUtf8(std::string(1, static_cast<char>(character))));
}

std::string ConversionFailure(const ConversionOutcome& outcome) {
    return ConversionMessage(outcome, ShownForTerminal(outcome.character));
}

bool Skipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The indicator group and the cipher in groups of five, ten groups to a line.
std::string CipherLines(std::string_view digits) {
    std::string text;
    text.reserve(digits.size() + digits.size() / kPadGroupLength + 1);
    for (std::size_t i = 0; i < digits.size(); i += kPadGroupLength) {
        if (i != 0) {
            text.push_back(i % (kPadGroupLength * kPadGroupsPerLine) == 0 ? '\n' : ' ');
        }
        text.append(digits.substr(i, kPadGroupLength));
    }
    text.push_back('\n');
    return text;
}

// The pad as read: its sheets' key digits are wiped when it goes.
struct WipedPad {
    WipedPad() = default;
    WipedPad(WipedPad&&) noexcept = default;
    WipedPad& operator=(WipedPad&&) = delete;
    ~WipedPad() {
        for (PadSheet& sheet : pad.sheets) {
            Wipe(sheet.digits);
        }
    }
    Pad pad;
};

struct OpenedPad {
    PadTransaction file;  // wipes the pad's text
    WipedPad read;
};

// The pad, locked and read; a text not in the pad's form is bad input.
std::optional<OpenedPad> OpenPad(const std::string& path, CommandResult& failure) {
    PadTransaction file = PadTransaction::Open(path);
    WipedPad read;
    const PadReadOutcome outcome = ParsePad(file.Text(), read.pad);
    if (outcome.kind != PadReadOutcome::Kind::Read) {
        failure = {1, PadReadMessage(outcome)};
        return std::nullopt;
    }
    return OpenedPad{std::move(file), std::move(read)};
}

void BurnSheets(OpenedPad& opened, const PadSelection& selection) {
    MarkSheetsUsed(opened.read.pad, selection);
    std::string text;
    const WipeOnExit wipeText(text);
    WritePadText(opened.read.pad, text);
    opened.file.Replace(text);
}

}  // namespace

CommandResult PadNewCommand(const std::string& path, std::uint64_t sheets, std::uint64_t groups) {
    WipedPad made;
    made.pad = MakePad(sheets, groups);
    std::string text;
    const WipeOnExit wipeText(text);
    WritePadText(made.pad, text);
    CreatePadFile(path, text);
    return {};
}

CommandResult EncryptCommand(InputStream& in, const std::string& padPath, ByteSink& out) {
    // The message converts before the pad is touched: a bad message takes nothing.
    const std::string message = TextFromBytes(ReadWhole(in));
    std::string digits;
    if (const ConversionOutcome outcome = EncodeText(message, digits);
        outcome.kind != ConversionOutcome::Kind::Done) {
        return {1, ConversionFailure(outcome)};
    }
    CommandResult failure;
    std::optional<OpenedPad> opened = OpenPad(padPath, failure);
    if (!opened) {
        return failure;
    }
    const PadSelection selection = SelectSheetsToEncrypt(opened->read.pad, digits.size());
    if (selection.kind != PadSelection::Kind::Taken) {
        return {1, EncryptSelectionMessage(selection)};
    }
    std::string key;
    const WipeOnExit wipeKey(key);
    AppendKeyDigits(opened->read.pad, selection, key);
    std::string cipher = IndicatorText(opened->read.pad.sheets[selection.sheets.front()].indicator);
    cipher.reserve(cipher.size() + digits.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        cipher.push_back(static_cast<char>('0' + (digits[i] - '0' + key[i] - '0') % 10));
    }
    // Burnt before any cipher leaves: whatever fails afterwards, these sheets are never reused.
    BurnSheets(*opened, selection);
    opened.reset();  // the lock, so that a slow reader of the cipher holds up no other sender
    out.Write(CipherLines(cipher));
    return {};
}

CommandResult DecryptCommand(InputStream& in, const std::string& padPath, ByteSink& out) {
    const std::string text = TextFromBytes(ReadWhole(in));
    std::string digits;
    std::vector<std::uint64_t> positions;  // of the cipher's digits in the input, 1-based
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            positions.push_back(i + 1);
        } else if (!Skipped(c)) {
            return {1, ConversionFailure({.kind = ConversionOutcome::Kind::NotADigit,
                                          .character = static_cast<unsigned char>(c),
                                          .position = i + 1})};
        }
    }
    if (digits.size() < kPadGroupLength) {
        return {1, "Die Chiffre beginnt nicht mit einer Kennung aus fünf Ziffern."};
    }
    const std::uint32_t indicator = *ParseIndicator(std::string_view(digits).substr(0, 5));
    const std::string_view cipher = std::string_view(digits).substr(kPadGroupLength);

    CommandResult failure;
    std::optional<OpenedPad> opened = OpenPad(padPath, failure);
    if (!opened) {
        return failure;
    }
    const PadSelection selection =
        SelectSheetsToDecrypt(opened->read.pad, indicator, cipher.size());
    if (selection.kind != PadSelection::Kind::Taken) {
        return {1, DecryptSelectionMessage(selection, indicator)};
    }
    std::string plain;  // the key, then the message's digits
    const WipeOnExit wipePlain(plain);
    AppendKeyDigits(opened->read.pad, selection, plain);
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        plain[i] = static_cast<char>('0' + (cipher[i] - plain[i] + 10) % 10);
    }
    std::string message;
    ConversionOutcome outcome = DecodeDigits(plain, message);
    if (outcome.kind != ConversionOutcome::Kind::Done) {
        // Named where the user sees it: the cipher digit's place in the input.
        const std::size_t index = std::min<std::size_t>(outcome.position, cipher.size());
        outcome.position = index == 0 ? 1 : positions[kPadGroupLength + index - 1];
        return {1, ConversionFailure(outcome)};
    }
    // The text first: if it cannot be written, the receiver still holds the sheets to try again.
    std::string shown = Cp1252ToUtf8(message);
    shown.push_back('\n');
    out.Write(shown);
    // The text is out: if the sheets cannot be burnt now, the user must know that they still
    // read as unused, in this copy of the pad.
    std::vector<std::uint32_t> indicators;
    for (const std::size_t sheet : selection.sheets) {
        indicators.push_back(opened->read.pad.sheets[sheet].indicator);
    }
    try {
        BurnSheets(*opened, selection);
    } catch (const PadFileError& error) {
        throw PadFileError(
            UnburntSheetsMessage(indicators, error.Error() != 0 ? SystemErrorReason(error.Error())
                                                                : std::string(error.what())),
            error.Error());
    } catch (const std::bad_alloc&) {
        throw PadFileError(UnburntSheetsMessage(indicators, SystemErrorReason(ENOMEM)), ENOMEM);
    }
    return {};
}

}  // namespace cli
