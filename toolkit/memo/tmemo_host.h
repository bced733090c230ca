// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the controllers beside a stream box (the mouse, drag and drop, the primary selection and
// the context menu) may ask of it. The box forwards its events to them and hands them this, so
// that they see nothing else of it and need none of its headers.

#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>

#include "toolkit/memo/tmemo_actions.h"
#include "toolkit/memo/tmemo_options.h"

class MemoRows;
class MemoText;
class QAbstractScrollArea;

// Each operation but BoxWidget is the box's own of the same name (tmemo.h), public or private.
class MemoHost {
  public:
    virtual ~MemoHost() = default;

    // The box as a widget, for what Qt does with it: viewport, palette, timers, drags, menus.
    virtual QAbstractScrollArea& BoxWidget() const = 0;

    // Reading.
    virtual const MemoText& Buffer() const = 0;
    virtual const MemoRows& Rows() const = 0;
    virtual std::int64_t TextLength() const = 0;
    // The selection as [SelStart, SelEnd); empty when they are equal.
    virtual std::int64_t SelStart() const = 0;
    virtual std::int64_t SelEnd() const = 0;
    // The characters [from, to) for Qt; callers keep the range small.
    virtual QString TextRange(std::int64_t from, std::int64_t to) const = 0;
    virtual bool CanUndo() const = 0;
    // Which position and row a point or height of the viewport stands for.
    virtual std::int64_t PositionAt(QPointF point) const = 0;
    virtual std::int64_t RowAt(qreal y) const = 0;
    virtual std::int64_t TopRow() const = 0;
    // Where a character and the caret are drawn, in viewport coordinates.
    virtual QRect CharacterRect(std::int64_t pos) const = 0;
    virtual QRect CaretRect() const = 0;
    virtual const MemoOptions& Options() const = 0;

    // Acting.
    virtual void Select(std::int64_t anchor, std::int64_t caret) = 0;
    // The caret to the position at a point; with `extend` the selection grows.
    virtual void MoveCaretTo(QPointF point, bool extend) = 0;
    // The same while a drag selects: the edit under way goes on as it was.
    virtual void DragCaretTo(QPointF point) = 0;
    virtual void ScrollToRow(std::int64_t row) = 0;
    // Text from outside at pos, as a paste: one undo step.
    virtual void PasteAt(std::int64_t pos, const QString& text) = 0;
    // The characters [from, to) to pos: one undo step, the moved text selected.
    virtual void MoveText(std::int64_t from, std::int64_t to, std::int64_t pos) = 0;
    // A file dropped on the box replaces its text as loading it does; errors go to the error box.
    virtual void LoadFileShowingErrors(const QString& path) = 0;
    virtual void Perform(MemoAction action) = 0;
};
