/*
 * Holds the text in one string, which is replaced whole and returned as a copy.
 */
#include "toolkit/tmemo.h"

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {}

TMemo::~TMemo() = default;

std::string TMemo::Text() const {
    return text_;
}

void TMemo::SetText(std::string_view text) {
    text_.assign(text);
}

void TMemo::Clear() {
    text_.clear();
}
