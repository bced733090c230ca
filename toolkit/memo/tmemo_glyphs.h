// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 256 characters of code page 1252, rendered once in one font and colour, so that a stream
// box paints each character at its column from a small picture and never lays out text.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>

class QPainter;

class MemoGlyphAtlas {
  public:
    // Renders the characters again if anything that shapes them changed. The cell is
    // cellWidth x cellHeight logical pixels, with the baseline at `ascent`.
    void Prepare(const QFont& font, const QColor& color, qreal cellWidth, int cellHeight,
                 qreal ascent, qreal devicePixelRatio);
    // Draws `byte` into the cell whose top left corner is topLeft.
    void Draw(QPainter& painter, QPointF topLeft, unsigned char byte) const;

  private:
    QPixmap Render() const;

    QPixmap pixmap_;
    QFont font_;
    QColor color_;
    qreal cellWidth_ = 0;
    int cellHeight_ = 0;
    qreal ascent_ = 0;
    qreal ratio_ = 0;
    // A slot is a cell with room either side for glyphs that reach past their cell; in
    // device pixels.
    int slotWidth_ = 0;
    int slotHeight_ = 0;
    int padding_ = 0;
};
