// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tgroupbox.h"

#include <qdrawutil.h>
#include <QPainter>

#include "toolkit/core/cp1252.h"

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
    setFocusPolicy(Qt::NoFocus);
}

std::string TGroupBox::Caption() const {
    return ToCp1252(title());
}

void TGroupBox::SetCaption(std::string_view caption) {
    SetFrameCaption(this, caption);
}

void SetFrameCaption(QGroupBox* box, std::string_view caption) {
    const QString title = FromCp1252(caption);
    box->setTitle(title);
    // An access-key marker is not read out; a doubled one stands for itself.
    QString name;
    // Copies the title without its markers: "&Key" gives "Key" and "A && B" gives "A & B", since
    // the character after a marker is taken as it is. A lone "&" at the very end has nothing to
    // mark and is kept.
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && i + 1 < title.size()) {
            ++i;
        }
        name += title[i];
    }
    box->setAccessibleName(name);
}

void TGroupBox::paintEvent(QPaintEvent*) {
    PaintGroupFrame(this);
}

void PaintGroupFrame(QGroupBox* box) {
    QPainter painter(box);
    const QFontMetrics metrics(box->font());
    // The top line runs through the middle of the caption: with a text height of 15 it lies at y =
    // 7, and the frame is made 7 shorter to keep its bottom edge in place.
    const int top = metrics.height() / 2;
    // Etched: a dark line with a light one just inside and below it.
    qDrawShadeRect(&painter, 0, top, box->width(), box->height() - top, box->palette(), true, 1, 0);
    if (box->title().isEmpty()) {
        return;
    }
    const QRect text(8, 0, metrics.horizontalAdvance(box->title()), metrics.height());
    // Blanks the frame line behind the caption, so it has to come after the frame and before the
    // text.
    painter.fillRect(text, box->palette().color(QPalette::Window));
    painter.setPen(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::WindowText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->title());
}
