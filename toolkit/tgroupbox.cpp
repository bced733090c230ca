#include "toolkit/tgroupbox.h"

#include "toolkit/cp1252.h"

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
    setFocusPolicy(Qt::NoFocus);
}

std::string TGroupBox::Caption() const {
    return ToCp1252(title());
}

void TGroupBox::SetCaption(std::string_view caption) {
    setTitle(FromCp1252(caption));
}
