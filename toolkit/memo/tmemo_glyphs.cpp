// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <cmath>

#include "toolkit/core/cp1252.h"

namespace {

// Draws the 256 byte values once into a transparent grid of 16 by 16 slots and afterwards copies
// single slots out of it. Prepare settles the slot sizes and takes the picture from Qt's pixmap
// cache or from Render; Draw relies on the sizes and picture left there, so Prepare has to come
// first. Slots are measured in device pixels, cells and painting positions in logical ones, and
// the pixel ratio converts between them.
constexpr int kGridColumns = 16;

// Characters with no picture of their own (C0 and C1 controls, DEL, and the five bytes that
// code page 1252 leaves undefined): drawn as an empty box, so that they can be seen.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

void MemoGlyphAtlas::Prepare(const QFont& font, const QColor& color, qreal cellWidth,
                             int cellHeight, qreal ascent, qreal devicePixelRatio) {
    if (!pixmap_.isNull() && font == font_ && color == color_ && cellWidth == cellWidth_ &&
        cellHeight == cellHeight_ && ascent == ascent_ && devicePixelRatio == ratio_) {
        return;
    }
    font_ = font;
    color_ = color;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    ascent_ = ascent;
    ratio_ = devicePixelRatio;
    // Rounded up so that slots start on whole device pixels. A cell 8.5 wide at ratio 2 takes 17
    // pixels; the padding is 4.25, rounded to 5, and the slot 17 + 2 * 5 = 27.
    padding_ = static_cast<int>(std::ceil(cellWidth_ * ratio_ / 4));
    slotWidth_ = static_cast<int>(std::ceil(cellWidth_ * ratio_)) + 2 * padding_;
    slotHeight_ = static_cast<int>(std::ceil(cellHeight_ * ratio_));
    // Boxes with the same font and colour share one picture.
    const QString key = QStringLiteral("TMemo glyphs %1 %2 %3 %4 %5 %6")
                            .arg(font_.key())
                            .arg(color_.rgba())
                            .arg(cellWidth_)
                            .arg(cellHeight_)
                            .arg(ascent_)
                            .arg(ratio_);
    // The key has to cover whatever Render reads: a new input missing there would fetch a picture
    // drawn with another value, and missing from the comparison above would keep the old one.
    if (!QPixmapCache::find(key, &pixmap_)) {
        pixmap_ = Render();
        QPixmapCache::insert(key, pixmap_);
    }
}

QPixmap MemoGlyphAtlas::Render() const {
    QImage image(kGridColumns * slotWidth_, (256 / kGridColumns) * slotHeight_,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio_);
    QPainter painter(&image);
    painter.setFont(font_);
    QPen pen(color_);
    pen.setWidthF(std::max<qreal>(1, std::round(cellWidth_ / 8)));
    painter.setPen(pen);
    for (int byte = 0; byte < 256; ++byte) {
        // The painter works in logical units once the image has its ratio, hence the division.
        // With slots 27 wide, padding 5 and ratio 2, byte 65 is in column 1, row 4, and its x is
        // (27 + 5) / 2 = 16.
        const QPointF origin(((byte % kGridColumns) * slotWidth_ + padding_) / ratio_,
                             (byte / kGridColumns) * slotHeight_ / ratio_);
        char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(byte));
        if (c == 0xAD) {
            c = '-';  // the soft hyphen, which a text layout would hide
        }
        if (IsControl(c)) {
            const qreal inset = cellWidth_ / 5;
            painter.drawRect(QRectF(origin.x() + inset, origin.y() + ascent_ * 0.3,
                                    cellWidth_ - 2 * inset, ascent_ * 0.7));
        } else {
            painter.drawText(origin + QPointF(0, ascent_), QString(QChar(c)));
        }
    }
    painter.end();
    return QPixmap::fromImage(image);
}

void MemoGlyphAtlas::Draw(QPainter& painter, QPointF topLeft, unsigned char byte) const {
    const QRectF source((byte % kGridColumns) * slotWidth_, (byte / kGridColumns) * slotHeight_,
                        slotWidth_, slotHeight_);
    // The target starts one padding left of the cell, so the cell itself lands on topLeft and
    // overhanging strokes reach into the neighbours, whose glyphs the transparent padding leaves
    // visible.
    const QRectF target(topLeft.x() - padding_ / ratio_, topLeft.y(), slotWidth_ / ratio_,
                        slotHeight_ / ratio_);
    painter.drawPixmap(target, pixmap_, source);
}
