// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stream box's drag and drop: dragging its selection out, and taking what is dropped on it.
// Text goes in where it is dropped, a file replaces the text as loading it does, and a
// selection dragged within its own box moves there (one undo step each). While a drag is over
// the box, a caret shows where it would drop.

#include <cstdint>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class MemoHost;
class QPainter;

class MemoDrop {
  public:
    explicit MemoDrop(MemoHost& box) : box_(box) {}
    MemoDrop(const MemoDrop&) = delete;
    MemoDrop& operator=(const MemoDrop&) = delete;

    // Drags the selection, copied to other boxes and programs, moved within this box; returns
    // when it is dropped or cancelled.
    void StartDrag();

    void Enter(QDragEnterEvent& event);
    void Move(QDragMoveEvent& event);
    void Leave(QDragLeaveEvent& event);
    void Drop(QDropEvent& event);
    // The caret where a drag over the box would drop.
    void Paint(QPainter& painter) const;

  private:
    void HideCaret();

    MemoHost& box_;
    std::int64_t caret_ = -1;  // where a drag over the box would drop; -1 while none is
};
