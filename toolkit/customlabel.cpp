// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/customlabel.h"

#include <QEvent>
#include <QFontMetrics>

#include "toolkit/core/cp1252.h"

// Keeps the caption as QLabel's own text, converting it at each read and write, and refits the
// label after a new caption or font.
CustomLabel::CustomLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

std::string CustomLabel::Caption() const {
    return ToCp1252(text());
}

void CustomLabel::SetCaption(std::string_view caption) {
    setText(FromCp1252(caption));
    FitText();
}

void CustomLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitText();
    }
}

void CustomLabel::FitText() {
    const QSize needed = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    // The larger of each dimension wins, so a shorter caption never shrinks the label: 80 by 17
    // with a text needing 60 by 20 becomes 80 by 20.
    resize(size().expandedTo(needed));
}
