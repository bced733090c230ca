// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/text_conversion.h"

#include <QString>
#include <string>
#include <string_view>

#include "common/conversion_messages.h"
#include "common/stream_memory.h"
#include "engine/conversion_table.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"

namespace {

// Converts in place, or gives what the user is to be told. The converted text is built apart
// from the box, so that a failure or a lack of memory leaves the box as it was.
std::string Convert(TMemo& box, TextConversion conversion) {
    // The box's own text, not a copy: nothing changes the box before the replacement.
    const std::string_view text = box.TextView();
    // Room for the common worst case (two digits a letter; a text is never longer than its
    // digits) with huge pages, which a hundred million characters written into fresh memory
    // need to stay quick.
    std::string converted;
    constexpr std::size_t kSlack = std::size_t{1} << 20;
    ReserveStream(converted,
                  (conversion == TextConversion::ToDigits ? 2 : 1) * text.size() + kSlack);
    const ConversionOutcome outcome = conversion == TextConversion::ToDigits
                                          ? EncodeText(text, converted)
                                          : DecodeDigits(text, converted);
    if (outcome.kind == ConversionOutcome::Kind::Done) {
        box.ReplaceText(converted);
        return {};
    }
    // Positions count every byte of the text, a CR LF as two, as the box counts.
    const auto at = static_cast<std::int64_t>(outcome.position) - 1;
    box.Select(at, at);
    const auto character = static_cast<char>(outcome.character);
    return ConversionMessage(outcome, ShownCharacter(std::string_view(&character, 1)));
}

}  // namespace

void ConvertBoxText(TMemo& box, TextConversion conversion) {
    // The box opens once the converted text is let go: a hundred million characters need not
    // wait in memory while the user reads it.
    const std::string message = Convert(box, conversion);
    if (!message.empty()) {
        ShowErrorBox(message);
    }
}

void AddTextConversionCommands(TMemo& box) {
    const auto enabled = [&box] { return box.isEnabled(); };
    box.AddCommand({
        .text = QStringLiteral("Text in Ziffern umwandeln"),
        .key = {},
        .enabled = enabled,
        .run = [&box] { ConvertBoxText(box, TextConversion::ToDigits); },
    });
    box.AddCommand({
        .text = QStringLiteral("Ziffern in Text umwandeln"),
        .key = {},
        .enabled = enabled,
        .run = [&box] { ConvertBoxText(box, TextConversion::ToText); },
        .separatorBefore = false,
    });
}
