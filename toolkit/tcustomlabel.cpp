/*
 * Shows a code page 1252 caption as plain text and enlarges the label where needed when the
 * caption or the font changes.
 */
#include "toolkit/tcustomlabel.h"

#include <QEvent>
#include <QFontMetrics>

#include "toolkit/core/cp1252.h"

TCustomLabel::TCustomLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

std::string TCustomLabel::Caption() const {
    return ToCp1252(text());
}

void TCustomLabel::SetCaption(std::string_view caption) {
    setText(FromCp1252(caption));
    FitText();
}

void TCustomLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitText();
    }
}

void TCustomLabel::FitText() {
    // expandedTo keeps the larger width and height, so a label 100 wide stays that wide for a text
    // of 60.
    const QSize needed = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    resize(size().expandedTo(needed));
}
