#include "toolkit/tstatictext.h"

#include <QEvent>
#include <QFontMetrics>

#include "toolkit/cp1252.h"

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

std::string TStaticText::Caption() const {
    return ToCp1252(text());
}

void TStaticText::SetCaption(std::string_view caption) {
    setText(FromCp1252(caption));
    FitText();
}

void TStaticText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitText();
    }
}

void TStaticText::FitText() {
    const QSize needed = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    resize(size().expandedTo(needed));
}
