// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray kSecretHintValue = QByteArrayLiteral("secret");

MemoSecretClipboard::MemoSecretClipboard() {
    // Each Offer starts one countdown; a further Offer restarts it, so the newest text gets its
    // full time.
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Forget(); });
}

MemoSecretClipboard::~MemoSecretClipboard() {
    Forget();
}

void MemoSecretClipboard::Offer(const QString& text, int forgetAfterMs) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kPasswordManagerHint, kSecretHintValue);
    // The QPointer turns null by itself once the clipboard deletes this object, for instance when
    // something else is copied, so Forget has no dangling pointer to compare.
    offered_ = data;
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);  // takes it
    timer_.start(forgetAfterMs);
}

void MemoSecretClipboard::Forget() {
    timer_.stop();
    // Without an application object there is no clipboard left to ask, which can happen when the
    // destructor runs late.
    if (offered_ == nullptr || QGuiApplication::instance() == nullptr) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Whatever was copied since, here or in another program, stays.
    if (clipboard->mimeData(QClipboard::Clipboard) == offered_.data()) {
        clipboard->clear(QClipboard::Clipboard);
    }
    offered_ = nullptr;
}
