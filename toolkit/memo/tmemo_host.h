#pragma once

// What the controllers beside a stream box (the mouse, drag and drop, the primary selection and
// the context menu) may ask of it. The box forwards its events to them and hands them this, so
// that they see nothing else of it and need none of its headers.

#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>
#include <utility>

class MemoRows;
class MemoText;
class QAbstractScrollArea;

// The box's own commands in its context menu.
enum class MemoBoxCommand { Undo, Cut, Copy, Paste, Delete, SelectAll, LoadFile, SaveFile };

class MemoHost {
  public:
    virtual ~MemoHost() = default;

    // The box as a widget, for what Qt does with it: viewport, palette, timers, drags, menus.
    virtual QAbstractScrollArea& BoxWidget() const = 0;

    // Reading.
    virtual const MemoText& Content() const = 0;
    virtual const MemoRows& RowLayout() const = 0;
    virtual std::int64_t TextSize() const = 0;
    // The selection as [start, end); empty when start == end.
    virtual std::pair<std::int64_t, std::int64_t> SelectedRange() const = 0;
    // The characters [from, to) for Qt; callers keep the range small.
    virtual QString TextOf(std::int64_t from, std::int64_t to) const = 0;
    virtual bool UndoAvailable() const = 0;
    // Which position and row a point or height of the viewport stands for.
    virtual std::int64_t PositionUnder(QPointF point) const = 0;
    virtual std::int64_t RowUnder(qreal y) const = 0;
    // Where a character and the caret are drawn, in viewport coordinates.
    virtual QRect CellRect(std::int64_t pos) const = 0;
    virtual QRect CaretArea() const = 0;
    virtual int CaretWidth() const = 0;
    virtual int AutoScrollInterval() const = 0;  // ms between rows while a drag is past an edge

    // Acting.
    virtual void SelectSpan(std::int64_t anchor, std::int64_t caret) = 0;
    // The caret to the position at a point; with `extend` the selection grows.
    virtual void PlaceCaretAt(QPointF point, bool extend) = 0;
    // The same while a drag selects: the edit under way goes on as it was.
    virtual void DragSelectionTo(QPointF point) = 0;
    virtual void ScrollByRows(std::int64_t rows) = 0;
    // Text from outside at pos, as a paste: one undo step.
    virtual void PasteTextAt(std::int64_t pos, const QString& text) = 0;
    // The characters [from, to) to pos: one undo step, the moved text selected.
    virtual void MoveSpan(std::int64_t from, std::int64_t to, std::int64_t pos) = 0;
    // A file dropped on the box replaces its text as loading it does; errors go to the error box.
    virtual void LoadDroppedFile(const QString& path) = 0;
    virtual void Perform(MemoBoxCommand command) = 0;
};
