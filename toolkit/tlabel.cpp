#include "toolkit/tlabel.h"

#include <QEvent>
#include <QFontMetrics>

#include "toolkit/cp1252.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

std::string TLabel::Caption() const {
    return ToCp1252(text());
}

void TLabel::SetCaption(std::string_view caption) {
    setText(FromCp1252(caption));
    FitText();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitText();
    }
}

void TLabel::FitText() {
    const QSize needed = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    resize(size().expandedTo(needed));
}
