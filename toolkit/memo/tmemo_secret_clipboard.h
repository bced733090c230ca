// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clipboard for a box that holds a secret (the key box): what it copies carries the hint
// that clipboard managers keep no history of it (the type x-kde-passwordManagerHint, "secret",
// beside the text, as password managers give it), and the clipboard forgets it after a while
// and when the box goes, if it still holds what the box put there. The box goes before the
// application hands the clipboard to a clipboard manager at exit (SAVE_TARGETS), so nothing of
// it is handed on.

#include <QPointer>
#include <QString>
#include <QTimer>

class QMimeData;

// The type and value of the hint.
extern const QString kPasswordManagerHint;
extern const QByteArray kSecretHintValue;

class MemoSecretClipboard {
  public:
    MemoSecretClipboard();
    ~MemoSecretClipboard();  // forgets what the box put there
    MemoSecretClipboard(const MemoSecretClipboard&) = delete;
    MemoSecretClipboard& operator=(const MemoSecretClipboard&) = delete;

    // Puts `text` with the hint on the clipboard, to be forgotten after `forgetAfterMs`.
    void Offer(const QString& text, int forgetAfterMs);
    // Clears the clipboard if it still holds what Offer put there.
    void Forget();

  private:
    QPointer<QMimeData> offered_;
    QTimer timer_;
};
