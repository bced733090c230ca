// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/message_commands.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/pad_file.h"
#include "common/pad_session.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_dialogs.h"

namespace {

// The session's messages are UTF-8; the boxes speak code page 1252.
std::string ForBox(const std::string& utf8) {
    return ToCp1252(QString::fromUtf8(utf8));
}

void ShowNotes(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) {
        text += text.empty() ? "" : "\r\n";
        text += ForBox(note);
    }
    if (!text.empty()) {
        ShowInformationBox(text);
    }
}

std::optional<std::string> AskForPad(TMemo& base, const char* title) {
    const std::optional<QString> path =
        CurrentMemoDialogPresenter().OpenFileNameTitled(&base, QString::fromUtf8(title));
    if (!path) {
        return std::nullopt;
    }
    return QFile::encodeName(*path).toStdString();
}

}  // namespace

void EncryptMessage(TMemo& base, TMemo& result) {
    const std::optional<std::string> path =
        AskForPad(base, "Schlüsselblock zum Verschlüsseln wählen");
    if (!path) {
        return;
    }
    PadEncryption encryption;
    try {
        PadSession session = PadSession::Open(*path);
        encryption = session.Encrypt(base.TextView());
    } catch (const PadFileError& e) {
        ShowErrorBox(ForBox(e.what()));
        return;
    }
    if (!encryption.error.empty()) {
        ShowErrorBox(ForBox(encryption.error));
        return;
    }
    // Digits, blanks and line breaks, which the box holds as CR LF as from any other source.
    result.ReplaceText(ToPastedText(QString::fromLatin1(encryption.cipher)));
    ShowNotes(encryption.notes);
}

void DecryptMessage(TMemo& base, TMemo& result) {
    // The box holds the whole cipher already: no bound beyond it.
    CipherInput cipher(false, std::numeric_limits<std::size_t>::max());
    if (!cipher.Feed(base.TextView())) {
        ShowErrorBox(ForBox(cipher.Fault()));
        return;
    }
    const std::optional<std::string> path =
        AskForPad(base, "Schlüsselblock zum Entschlüsseln wählen");
    if (!path) {
        return;
    }
    try {
        PadSession session = PadSession::Open(*path);
        const PadDecryption decryption = session.Decrypt(cipher);
        if (!decryption.error.empty()) {
            ShowErrorBox(ForBox(decryption.error));
            return;
        }
        // The text first, the sheets after: if the text cannot be shown, they stay unused.
        result.ReplaceText(decryption.text);
        try {
            session.BurnDecrypted();
        } catch (...) {
            result.Undo();  // a text whose sheets are not burnt is not shown
            throw;
        }
        session.Close();
        ShowNotes(decryption.notes);
    } catch (const PadFileError& e) {
        ShowErrorBox(ForBox(e.what()));
    }
}

void AddMessageCommands(TMemo& base, TMemo& result) {
    TMemo* const from = &base;
    TMemo* const to = &result;
    base.AddCommand({
        .text = QString::fromUtf8("Nachricht verschlüsseln…"),
        .key = {},
        .enabled = [from, to] { return from->TextLength() > 0 && to->isEnabled(); },
        .run = [from, to] { EncryptMessage(*from, *to); },
        .separatorBefore = true,
    });
    base.AddCommand({
        .text = QString::fromUtf8("Nachricht entschlüsseln…"),
        .key = {},
        .enabled = [from, to] { return from->TextLength() > 0 && to->isEnabled(); },
        .run = [from, to] { DecryptMessage(*from, *to); },
        .separatorBefore = false,
    });
}
