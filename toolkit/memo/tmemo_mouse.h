// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stream box's mouse: a click puts the caret, a drag selects (scrolling on while it is held
// past an edge), Shift extends, a double click selects a word and a triple click a row, a press
// in the selection may start a drag of it (tmemo_drop.h), and a middle click pastes the primary
// selection where it is clicked.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointF>

class MemoDrop;
class MemoHost;
class QMouseEvent;
class QTimerEvent;

class MemoMouse {
  public:
    MemoMouse(MemoHost& box, MemoDrop& drop) : box_(box), drop_(drop) {}
    MemoMouse(const MemoMouse&) = delete;
    MemoMouse& operator=(const MemoMouse&) = delete;

    void Press(QMouseEvent& event);
    void Move(QMouseEvent& event);
    void Release(QMouseEvent& event);
    void DoubleClick(QMouseEvent& event);
    // The box's timer events; true for the controller's own.
    bool Timer(const QTimerEvent& event);

  private:
    void PastePrimarySelection(QPointF point);
    bool IsTripleClick(QPointF point) const;
    void SelectRowAt(QPointF point);
    void DragTo(QPointF point);

    MemoHost& box_;
    MemoDrop& drop_;
    bool dragging_ = false;  // selecting with the button held
    QPointF dragPoint_;
    QBasicTimer autoScrollTimer_;
    bool dragCandidate_ = false;  // pressed in the selection: a drag, or a click on release
    QPointF pressPoint_;
    QElapsedTimer lastDoubleClick_;  // a press soon after a double click is a triple click
    QPointF doubleClickPoint_;
};
