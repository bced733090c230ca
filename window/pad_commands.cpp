#include "window/pad_commands.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/conversion_messages.h"
#include "common/pad_file.h"
#include "common/pad_messages.h"
#include "common/wipe.h"
#include "engine/pad.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_dialogs.h"
#include "toolkit/tradiogroup.h"
#include "window/choices.h"
#include "window/unit1.h"

namespace {

// The pad's messages are UTF-8; the boxes speak code page 1252.
std::string ForBox(const std::string& utf8) {
    return ToCp1252(QString::fromUtf8(utf8));
}

bool DecimalChosen(const TRadioGroup& format) {
    if (FormatFromIndex(format.ItemIndex()) == NumberFormat::Decimal) {
        return true;
    }
    ShowWarningBox(
        ToCp1252(u"Ein Schlüsselblock enthält Dezimalziffern: wählen Sie als "
                 u"Zahlenformat \u201EDezimal\u201C."));
    return false;
}

// The sheets' key digits of a pad read from its file, wiped when the take ends.
class WipeSheetsOnExit {
  public:
    explicit WipeSheetsOnExit(Pad& pad) : pad_(pad) {}
    WipeSheetsOnExit(const WipeSheetsOnExit&) = delete;
    WipeSheetsOnExit& operator=(const WipeSheetsOnExit&) = delete;
    ~WipeSheetsOnExit() {
        for (PadSheet& sheet : pad_.sheets) {
            Wipe(sheet.digits);
        }
    }

  private:
    Pad& pad_;
};

// What a take from the pad gave: the key, or what the error box is to say.
struct Take {
    std::string error;  // code page 1252; empty when the key was taken
    std::string key;
    std::uint32_t indicator = 0;  // of the first sheet taken
    std::size_t sheets = 0;
};

// Locks and reads the pad, lets `select` choose the sheets, and burns them, durably, before the
// key leaves. The lock is let go before any box opens, so that nobody else waits on the user.
template <typename Select, typename Refusal>
Take TakeFromPad(const QString& path, Select select, Refusal refusal) {
    Take take;
    try {
        PadTransaction file = PadTransaction::Open(QFile::encodeName(path).toStdString());
        Pad pad;
        const WipeSheetsOnExit wipeSheets(pad);
        if (const PadReadOutcome read = ParsePad(file.Text(), pad);
            read.kind != PadReadOutcome::Kind::Read) {
            take.error = ForBox(PadReadMessage(read));
            return take;
        }
        const PadSelection selection = select(pad);
        if (selection.kind != PadSelection::Kind::Taken) {
            take.error = ForBox(refusal(selection));
            return take;
        }
        std::string key;
        const WipeOnExit wipeKey(key);  // emptied by the move below when the sheets are burnt
        AppendKeyDigits(pad, selection, key);
        take.indicator = pad.sheets[selection.sheets.front()].indicator;
        take.sheets = selection.sheets.size();
        MarkSheetsUsed(pad, selection);
        std::string text;
        const WipeOnExit wipeText(text);
        WritePadText(pad, text);
        file.Replace(text);
        take.key = std::move(key);
    } catch (const PadFileError& e) {
        take.error = ForBox(e.what());
    }
    return take;
}

// "Blatt 48213 ist jetzt verbraucht." or "3 Blätter ab Blatt 48213 sind jetzt verbraucht."
std::string SheetsBurnt(const Take& take) {
    const std::string sheet = "Blatt " + IndicatorText(take.indicator);
    if (take.sheets == 1) {
        return sheet + " ist jetzt verbraucht.";
    }
    return std::to_string(take.sheets) + ToCp1252(u" Blätter ab ") + sheet +
           " sind jetzt verbraucht.";
}

std::optional<QString> AskForPad(TMemo& box) {
    return CurrentMemoDialogPresenter().OpenFileName(&box);
}

// The sender: as many key digits as the base box has characters, as the random key gives, so
// that the preparation finds the key long enough and never repeats it to fill a gap.
void TakeSenderKey(TMemo& base, TMemo& key, const TRadioGroup& format) {
    if (!DecimalChosen(format)) {
        return;
    }
    const auto digits = static_cast<std::size_t>(base.TextLength());
    const std::optional<QString> path = AskForPad(key);
    if (!path) {
        return;
    }
    Take take = TakeFromPad(
        *path, [digits](const Pad& pad) { return SelectSheetsToEncrypt(pad, digits); },
        [](const PadSelection& selection) { return EncryptSelectionMessage(selection); });
    if (!take.error.empty()) {
        ShowErrorBox(take.error);
        return;
    }
    key.ReplaceText(take.key);
    Wipe(take.key);
    ShowInformationBox(SheetsBurnt(take) + " Setzen Sie die Kennung " +
                       IndicatorText(take.indicator) + " vor die Chiffre.");
}

bool Skipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The received cipher in the base box: its indicator and its digits, or what is wrong with it.
struct Cipher {
    std::string error;
    std::uint32_t indicator = 0;
    std::string digits;  // after the indicator
};

Cipher ReadCipher(std::string_view text) {
    Cipher cipher;
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (!Skipped(c)) {
            cipher.error = ConversionMessage({.kind = ConversionOutcome::Kind::NotADigit,
                                              .character = static_cast<unsigned char>(c),
                                              .position = i + 1},
                                             ShownCharacter(std::string_view(&c, 1)));
            return cipher;
        }
    }
    if (digits.size() < kPadGroupLength) {
        cipher.error = ToCp1252(
            u"Die Chiffre im Eingabezahlenstrom beginnt nicht mit einer "
            u"Kennung aus fünf Ziffern.");
    } else if (digits.size() == kPadGroupLength) {
        cipher.error = "Nach der Kennung steht keine Chiffre.";
    } else {
        cipher.indicator = *ParseIndicator(std::string_view(digits).substr(0, kPadGroupLength));
        cipher.digits = digits.substr(kPadGroupLength);
    }
    return cipher;
}

// The receiver: the indicator's sheet and the unused ones after it, as many as the cipher's
// digits need (the sender's rule, so both copies of the pad agree). The base box keeps the
// cipher's digits alone, so that it pairs with the key position by position.
void TakeReceiverKey(TMemo& base, TMemo& key, const TRadioGroup& format) {
    if (!DecimalChosen(format)) {
        return;
    }
    Cipher cipher = ReadCipher(base.TextView());
    if (!cipher.error.empty()) {
        ShowErrorBox(cipher.error);
        return;
    }
    const std::optional<QString> path = AskForPad(key);
    if (!path) {
        return;
    }
    const std::uint32_t indicator = cipher.indicator;
    const std::size_t digits = cipher.digits.size();
    Take take = TakeFromPad(
        *path,
        [indicator, digits](const Pad& pad) {
            return SelectSheetsToDecrypt(pad, indicator, digits);
        },
        [indicator](const PadSelection& selection) {
            return DecryptSelectionMessage(selection, indicator);
        });
    if (!take.error.empty()) {
        ShowErrorBox(take.error);
        return;
    }
    base.ReplaceText(cipher.digits);
    key.ReplaceText(take.key);
    Wipe(take.key);
    ShowInformationBox(SheetsBurnt(take) +
                       ToCp1252(u" Ziehen Sie den Schlüssel von der Chiffre ab (Operations-"
                                u"Richtung \u201ESubtraktion\u201C) und wandeln Sie das Ergebnis "
                                u"in Text um."));
}

}  // namespace

void AddPadCommands(TForm1& form) {
    TMemo* const base = form.Memo1;
    TMemo* const key = form.Memo2;
    TRadioGroup* const format = form.RadioGroup1;
    key->AddCommand({
        .text = QString::fromUtf8("Schlüssel aus Block nehmen…"),
        .key = {},
        .enabled = [key, base] { return key->isEnabled() && base->TextLength() > 0; },
        .run = [base, key, format] { TakeSenderKey(*base, *key, *format); },
    });
    key->AddCommand({
        .text = QString::fromUtf8("Schlüssel zur Chiffre aus Block nehmen…"),
        .key = {},
        .enabled =
            [key, base] { return key->isEnabled() && base->isEnabled() && base->TextLength() > 0; },
        .run = [base, key, format] { TakeReceiverKey(*base, *key, *format); },
        .separatorBefore = false,
    });
}
