// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_drop.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "toolkit/memo/tmemo_host.h"
#include "toolkit/memo/tmemo_secret_clipboard.h"
#include "toolkit/memo/tmemo_transfer.h"

namespace {

// The box a drag of ours started from, while the drag runs (a drag runs to its drop).
const MemoDrop* dragSource = nullptr;

bool Takes(const MemoHost& box, const QMimeData* mime) {
    return box.BoxWidget().isEnabled() && mime != nullptr && (mime->hasText() || mime->hasUrls());
}

// A drag from the box itself moves, unless Ctrl asks for a copy.
bool IsOwnMove(const MemoDrop* drop, const QDropEvent& event) {
    return dragSource == drop && event.possibleActions().testFlag(Qt::MoveAction) &&
           !event.modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

void MemoDrop::StartDrag() {
    auto* mime = new QMimeData;
    const std::int64_t selStart = box_.SelStart();
    const std::int64_t selEnd = box_.SelEnd();
    mime->setText(box_.TextRange(selStart, selEnd));
    if (box_.Options().secret) {
        // Dropped on another program, a key is as secret as on the clipboard.
        mime->setData(kPasswordManagerHint, kSecretHintValue);
    }
    dragSource = this;
    try {
        CurrentMemoDialogPresenter().Drag(&box_.BoxWidget(), mime, Qt::CopyAction | Qt::MoveAction);
    } catch (...) {
        dragSource = nullptr;
        throw;
    }
    dragSource = nullptr;
    // A move within this box was made by the drop; other boxes and programs get a copy.
    HideCaret();
}

void MemoDrop::Enter(QDragEnterEvent& event) {
    if (!Takes(box_, event.mimeData())) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
}

void MemoDrop::Move(QDragMoveEvent& event) {
    const QMimeData* mime = event.mimeData();
    if (!Takes(box_, mime)) {
        event.ignore();
        return;
    }
    event.setDropAction(IsOwnMove(this, event) ? Qt::MoveAction : Qt::CopyAction);
    event.accept();
    caret_ = mime->hasUrls() ? -1 : box_.PositionAt(event.position());
    box_.BoxWidget().viewport()->update();
}

void MemoDrop::Leave(QDragLeaveEvent& event) {
    HideCaret();
    event.accept();
}

void MemoDrop::Drop(QDropEvent& event) {
    HideCaret();
    const QMimeData* mime = event.mimeData();
    if (!box_.BoxWidget().isEnabled() || mime == nullptr) {
        event.ignore();
        return;
    }
    // A file replaces the text, as loading it does; text goes in where it is dropped.
    if (mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                event.setDropAction(Qt::CopyAction);
                event.accept();
                box_.LoadFileShowingErrors(url.toLocalFile());
                return;
            }
        }
    }
    if (!mime->hasText()) {
        event.ignore();
        return;
    }
    const std::int64_t pos = box_.PositionAt(event.position());
    const std::int64_t selStart = box_.SelStart();
    const std::int64_t selEnd = box_.SelEnd();
    if (selStart != selEnd && IsOwnMove(this, event)) {
        box_.MoveText(selStart, selEnd, pos);
        event.setDropAction(Qt::MoveAction);
    } else {
        box_.PasteAt(pos, mime->text());
        event.setDropAction(Qt::CopyAction);
    }
    event.accept();
}

void MemoDrop::Paint(QPainter& painter) const {
    if (caret_ >= 0 && caret_ <= box_.TextLength()) {
        const QRect at = box_.CharacterRect(caret_);
        painter.fillRect(QRect(at.x(), at.y(), box_.Options().caretWidth, at.height()),
                         box_.BoxWidget().palette().color(QPalette::Text));
    }
}

void MemoDrop::HideCaret() {
    caret_ = -1;
    box_.BoxWidget().viewport()->update();
}
