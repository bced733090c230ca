// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_mouse.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimerEvent>

#include "toolkit/memo/document/tmemo_rows.h"
#include "toolkit/memo/document/tmemo_text.h"
#include "toolkit/memo/tmemo_drop.h"
#include "toolkit/memo/tmemo_host.h"

// Turns mouse events into caret moves, selections, drags and pastes on the box. A left press
// decides what the following moves mean: dragging_ extends the selection, dragCandidate_ waits to
// see whether the selection itself is dragged, and Release ends either. While a selecting drag is
// held above or below the viewport, a timer scrolls and repeats the last drag point. DoubleClick
// leaves a time and a point behind by which the next Press can recognise a triple click.
void MemoMouse::Press(QMouseEvent& event) {
    if (event.button() == Qt::MiddleButton) {
        PastePrimarySelection(event.position());
        event.accept();
        return;
    }
    if (event.button() != Qt::LeftButton) {
        return;
    }
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    // Tested before the selection check, since the double click has just selected the word under
    // the pointer and the press would otherwise count as the start of a drag.
    if (!shift && IsTripleClick(event.position())) {
        // Forgotten once used, so that a quick fourth press is an ordinary one again.
        lastDoubleClick_.invalidate();
        SelectRowAt(event.position());
        return;
    }
    const std::int64_t pos = box_.PositionAt(event.position());
    const std::int64_t selStart = box_.SelStart();
    const std::int64_t selEnd = box_.SelEnd();
    // The end is exclusive: with 5 to 9 selected, a press at 8 may start a drag, while one at 9
    // puts the caret there.
    if (!shift && selStart != selEnd && pos >= selStart && pos < selEnd) {
        // In the selection: a drag of it may follow; a plain click puts the caret on release.
        dragCandidate_ = true;
        pressPoint_ = event.position();
        return;
    }
    box_.MoveCaretTo(event.position(), shift);
    dragging_ = true;
}

void MemoMouse::Move(QMouseEvent& event) {
    if (dragCandidate_ && event.buttons().testFlag(Qt::LeftButton)) {
        if ((event.position() - pressPoint_).manhattanLength() >=
            QGuiApplication::styleHints()->startDragDistance()) {
            dragCandidate_ = false;
            drop_.StartDrag();
            dragging_ = false;
        }
        // Below the start distance nothing happens, so a slightly shaky click keeps the selection
        // until release.
        return;
    }
    if (!dragging_ || !event.buttons().testFlag(Qt::LeftButton)) {
        return;
    }
    DragTo(event.position());
    const qreal y = event.position().y();
    if (y < 0 || y >= box_.BoxWidget().viewport()->height()) {
        // Restarting a running timer on each move would begin its interval anew and hold up
        // scrolling while the pointer moves.
        if (!autoScrollTimer_.isActive()) {
            autoScrollTimer_.start(box_.Options().autoScrollInterval, &box_.BoxWidget());
        }
    } else {
        autoScrollTimer_.stop();
    }
}

void MemoMouse::Release(QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) {
        if (dragCandidate_) {
            dragCandidate_ = false;
            // The caret goes where the button was pressed, not to where the pointer has slipped
            // since.
            box_.MoveCaretTo(pressPoint_, false);
        }
        dragging_ = false;
        autoScrollTimer_.stop();
    }
}

void MemoMouse::DoubleClick(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return;
    }
    const auto [first, last] = WordAt(box_.Buffer(), box_.PositionAt(event.position()));
    box_.Select(first, last);
    dragging_ = false;
    dragCandidate_ = false;
    lastDoubleClick_.start();
    doubleClickPoint_ = event.position();
}

bool MemoMouse::Timer(const QTimerEvent& event) {
    if (event.timerId() != autoScrollTimer_.timerId()) {
        return false;
    }
    // One row per tick. The pointer may rest without sending moves, so the stored point is applied
    // again afterwards and now meets the row that was scrolled in.
    box_.ScrollToRow(box_.TopRow() + (dragPoint_.y() < 0 ? -1 : 1));
    DragTo(dragPoint_);
    return true;
}

// The primary selection is pasted at the click, as on every X11 desktop.
void MemoMouse::PastePrimarySelection(QPointF point) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a primary selection, such as Windows, paste nothing on a middle click.
    if (clipboard->supportsSelection()) {
        const QString text = clipboard->text(QClipboard::Selection);
        if (!text.isEmpty()) {
            box_.PasteAt(box_.PositionAt(point), text);
        }
    }
}

bool MemoMouse::IsTripleClick(QPointF point) const {
    const QStyleHints* hints = QGuiApplication::styleHints();
    // A timer that was never started or was invalidated has no usable elapsed time, so validity is
    // checked first.
    return lastDoubleClick_.isValid() &&
           lastDoubleClick_.elapsed() < hints->mouseDoubleClickInterval() &&
           (point - doubleClickPoint_).manhattanLength() < hints->startDragDistance();
}

// A triple click selects the row under it, with the line break that ends it.
void MemoMouse::SelectRowAt(QPointF point) {
    const MemoRows& rows = box_.Rows();
    const std::int64_t row = box_.RowAt(point.y());
    // The next row's start includes the break between the rows, which the row's own end would
    // leave out. The last row has no next one and runs to the end of the text.
    const std::int64_t end = row + 1 < rows.Count() ? rows.Start(row + 1) : box_.TextLength();
    box_.Select(rows.Start(row), end);
    dragging_ = false;
    dragCandidate_ = false;
}

void MemoMouse::DragTo(QPointF point) {
    // Kept for Timer, which has no pointer position of its own.
    dragPoint_ = point;
    box_.DragCaretTo(point);
}
