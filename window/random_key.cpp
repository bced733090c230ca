// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/random_key.h"

#include <string>
#include <system_error>

#include "common/system_errors.h"
#include "common/wipe.h"
#include "engine/random_digits.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tradiogroup.h"
#include "window/choices.h"

void AddRandomKeyCommand(TMemo& key, const TMemo& base, const TRadioGroup& formatChoice) {
    key.AddCommand({
        .text = QString::fromUtf8("Zufallsschlüssel erzeugen"),
        .key = QKeySequence(Qt::CTRL | Qt::Key_R),
        .enabled = [&key, &base] { return key.isEnabled() && base.TextLength() > 0; },
        // As many digits as the base has characters, so that the key covers the base as it
        // stands and the preparation has nothing to extend.
        .run =
            [&key, &base, &formatChoice] {
                const std::optional<NumberFormat> chosen =
                    FormatFromIndex(formatChoice.ItemIndex());
                if (!chosen) {
                    return;  // no format chosen (the window always has one)
                }
                std::string digits;
                const WipeOnExit wipeDigits(digits);
                try {
                    AppendRandomDigits(*chosen, static_cast<std::size_t>(base.TextLength()),
                                       digits);
                } catch (const std::system_error& error) {
                    // The generator's what() is the system's English text.
                    ShowErrorBox(
                        ToCp1252(QString::fromUtf8(RandomGeneratorFailure(error.code().value()))));
                    return;
                }
                key.ReplaceText(digits);
            },
    });
}
