// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pad's text form read from any bytes: a text that reads is written back in the one form,
// which reads again as the same pad, without a byte order mark or a CR; a text that does not
// read leaves the pad as it was. Then the sender's and the receiver's rule on what was read:
// every sheet taken is unused, of the right book, and holds the digits asked for.

#include <cstdint>
#include <string>

#include "engine/pad.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Pad untouched{
        .sheets = {{7, false, "12345", PadBook::None}}, .identity = {}, .copy = PadBook::None};
    Pad pad = untouched;
    if (ParsePad(text, pad).kind != PadReadOutcome::Kind::Read) {
        if (!(pad == untouched)) {
            Fail("a text that does not read changed the pad");
        }
        return 0;
    }
    std::string written;
    WritePadText(pad, written);
    if (written.find('\r') != std::string::npos || written.starts_with("\xEF\xBB\xBF")) {
        Fail("the written pad holds a CR or a byte order mark");
    }
    Pad again;
    if (ParsePad(written, again).kind != PadReadOutcome::Kind::Read || !(again == pad)) {
        Fail("the written pad does not read back as the same pad");
    }
    std::string rewritten;
    WritePadText(again, rewritten);
    if (rewritten != written) {
        Fail("writing the pad read back gives another text");
    }

    const std::size_t digits = size % 97;
    const auto check = [&](const PadSelection& selection, PadBook book) {
        if (selection.kind != PadSelection::Kind::Taken) {
            return;
        }
        std::size_t held = 0;
        for (const std::size_t i : selection.sheets) {
            const PadSheet& sheet = pad.sheets.at(i);
            if (sheet.used || sheet.book != book) {
                Fail("a selection took a used sheet or one of another book");
            }
            held += sheet.digits.size();
        }
        if (held < digits) {
            Fail("a selection holds fewer digits than asked for");
        }
        std::string key;
        AppendKeyDigits(pad, selection, key);
        if (key.size() != digits) {
            Fail("the key is not as long as asked for");
        }
    };
    check(SelectSheetsToEncrypt(pad, digits), pad.copy);
    for (const PadSheet& sheet : pad.sheets) {
        const PadSelection selection = SelectSheetsToDecrypt(pad, sheet.indicator, digits);
        if (pad.copy != PadBook::None && sheet.book == pad.copy &&
            selection.kind != PadSelection::Kind::OwnBook) {
            Fail("a sheet of the copy's own book was not refused for decryption");
        }
        check(selection, sheet.book);
    }
    return 0;
}
