// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_primary.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdint>

#include "toolkit/memo/tmemo_host.h"
#include "toolkit/memo/tmemo_secret_clipboard.h"

namespace {

const QString kTextPlain = QStringLiteral("text/plain");

// The box whose selection the primary selection holds, of all the program's boxes.
const MemoPrimarySelection* owner = nullptr;

}  // namespace

// Asks the box for the text only when another program wants it.
class PrimarySelectionData : public QMimeData {
  public:
    explicit PrimarySelectionData(const MemoPrimarySelection* primary) : primary_(primary) {}
    QStringList formats() const override {
        if (primary_ != nullptr && primary_->Secret()) {
            return {kTextPlain, kPasswordManagerHint};
        }
        return {kTextPlain};
    }
    void Forget() { primary_ = nullptr; }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (primary_ != nullptr && primary_->Secret() && mimeType == kPasswordManagerHint) {
            return QVariant(kSecretHintValue);
        }
        if (mimeType != kTextPlain || primary_ == nullptr) {
            return QMimeData::retrieveData(mimeType, type);
        }
        const QString text = primary_->Text();
        return type.id() == QMetaType::QByteArray ? QVariant(text.toUtf8()) : QVariant(text);
    }

  private:
    const MemoPrimarySelection* primary_;
};

// The clipboard keeps the data it was given past the box's end; it then offers nothing.
MemoPrimarySelection::~MemoPrimarySelection() {
    if (secret_) {
        Withdraw();
    }
    if (offered_ != nullptr) {
        offered_->Forget();
    }
    if (owner == this) {
        owner = nullptr;
    }
}

void MemoPrimarySelection::SelectionChanged() {
    from_ = box_.SelStart();
    to_ = box_.SelEnd();
    selectedAt_ = edits_;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || (owner == this && clipboard->ownsSelection())) {
        return;
    }
    owner = this;
    auto* data = new PrimarySelectionData(this);
    offered_ = data;
    clipboard->setMimeData(data, QClipboard::Selection);
}

QString MemoPrimarySelection::Text() const {
    if (selectedAt_ != edits_) {
        return {};  // the text changed under it
    }
    return box_.TextRange(from_, to_);
}

void MemoPrimarySelection::SelectionEnded() {
    if (secret_) {
        Withdraw();
    }
}

void MemoPrimarySelection::TextChanged() {
    ++edits_;
    if (secret_) {
        Withdraw();
    }
}

// The selection is cleared where it still holds this box's offer; what another box or program
// offers since stays.
void MemoPrimarySelection::Withdraw() {
    if (owner != this || QGuiApplication::instance() == nullptr) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (offered_ != nullptr && clipboard->ownsSelection() &&
        clipboard->mimeData(QClipboard::Selection) == offered_.data()) {
        clipboard->clear(QClipboard::Selection);
    }
    owner = nullptr;
}
