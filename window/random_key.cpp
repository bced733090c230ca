#include "window/random_key.h"

#include <string>

#include "engine/random_digits.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tradiogroup.h"
#include "window/choices.h"
#include "window/unit1.h"

void AddRandomKeyCommand(TForm1& form) {
    TMemo* const base = form.Memo1;
    TMemo* const key = form.Memo2;
    TRadioGroup* const format = form.RadioGroup1;
    key->AddCommand({
        .text = QString::fromUtf8("Zufallsschlüssel erzeugen"),
        .key = QKeySequence(Qt::CTRL | Qt::Key_R),
        .enabled = [key, base] { return key->isEnabled() && base->TextLength() > 0; },
        // As many digits as the base has characters, so that the key covers the base as it
        // stands and the preparation has nothing to extend.
        .run =
            [key, base, format] {
                const std::optional<NumberFormat> chosen = FormatFromIndex(format->ItemIndex());
                if (!chosen) {
                    return;  // no format chosen (the window always has one)
                }
                std::string digits;
                AppendRandomDigits(*chosen, static_cast<std::size_t>(base->TextLength()), digits);
                key->ReplaceText(digits);
            },
    });
}
