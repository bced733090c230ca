// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream box's painting: only the rows on screen, each character a pre-rendered glyph at
// its column, then the caret, the caret of a drop and the text an input method is composing.

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "toolkit/memo/tmemo.h"

void TMemo::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const qreal ratio = viewport()->devicePixelRatioF();
    glyphs_.Prepare(font(), palette().color(QPalette::Text), cellWidth_, rowHeight_, ascent_,
                    ratio);
    if (SelectionShown()) {
        selectedGlyphs_.Prepare(font(), palette().color(QPalette::HighlightedText), cellWidth_,
                                rowHeight_, ascent_, ratio);
    }
    const std::int64_t last = top_ + viewport()->height() / rowHeight_ + 1;
    for (std::int64_t row = top_; row <= last && row < Rows().Count(); ++row) {
        DrawRow(painter, row);
    }
    DrawCaret(painter);
    DrawPreedit(painter);
}

bool TMemo::SelectionShown() const {
    return HasSelection() &&
           (hasFocus() || selectionKeptForPopup_ || !options_.hideSelectionWithoutFocus);
}

void TMemo::DrawRow(QPainter& painter, std::int64_t row) {
    const MemoRows& rows = Rows();
    const std::int64_t start = rows.Start(row);
    const std::int64_t end = rows.End(row);
    const int y = RowY(row);
    std::int64_t selFrom = end;
    std::int64_t selTo = end;
    if (SelectionShown()) {
        selFrom = std::clamp(SelStart(), start, end);
        selTo = std::clamp(SelEnd(), start, end);
        // A selected line break shows as half a cell after the row's characters.
        const bool breakSelected = SelStart() <= end && SelEnd() > end && text_.IsLineBreakAt(end);
        const qreal right = ColumnX(selTo - start) + (breakSelected ? cellWidth_ / 2 : 0);
        const qreal left = ColumnX(selFrom - start);
        if (right > left) {
            painter.fillRect(QRectF(left, y, right - left, rowHeight_),
                             palette().color(QPalette::Highlight));
        }
    }
    std::int64_t pos = start;
    const auto [before, after] = text_.Spans(start, end);
    for (const std::string_view part : {before, after}) {
        for (const char c : part) {
            if (c != ' ') {
                const bool selected = pos >= selFrom && pos < selTo;
                (selected ? selectedGlyphs_ : glyphs_)
                    .Draw(painter, QPointF(ColumnX(pos - start), y), static_cast<unsigned char>(c));
            }
            ++pos;
        }
    }
}

void TMemo::DrawCaret(QPainter& painter) {
    if (hasFocus() && caretShown_ && isEnabled() && preedit_.isEmpty()) {
        painter.fillRect(CaretRect(), palette().color(QPalette::Text));
    }
    drop_.Paint(painter);
}

// Text an input method is still composing, shown over the text at the caret.
void TMemo::DrawPreedit(QPainter& painter) {
    if (preedit_.isEmpty()) {
        return;
    }
    const QRect caret = CaretRect();
    const QRectF box(caret.x(), caret.y(), preedit_.size() * cellWidth_, rowHeight_);
    painter.fillRect(box, palette().color(QPalette::Base));
    QFont font = this->font();
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, preedit_);
}
