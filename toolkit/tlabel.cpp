#include "toolkit/tlabel.h"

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
}
