// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stream box's context menu, German, its entries enabled as they can act, and the commands
// that the box's owner adds to it. It opens on a right click, the Menu key and Shift+F10.

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QPoint;
class MemoHost;
class QWidget;

// A command that the owner of a box adds to it: an entry at the end of its context menu, after
// a separator, and a key that runs it while the box has the focus.
struct MemoCommand {
    QString text;
    QKeySequence key;
    std::function<bool()> enabled;
    std::function<void()> run;    // an exception it throws is shown in the error box
    bool separatorBefore = true;  // false: in one group with the entry before it
};

class MemoMenu {
  public:
    explicit MemoMenu(MemoHost& box) : box_(box) {}
    MemoMenu(const MemoMenu&) = delete;
    MemoMenu& operator=(const MemoMenu&) = delete;

    void AddCommand(MemoCommand command);
    // The menu with the box's entries and then the owner's; the caller owns it.
    QMenu* Create(QWidget* parent);

    // Whether the key runs one of the owner's commands.
    bool HasCommandFor(const QKeyEvent& event) const;
    // Runs the owner's command of the key, if it is enabled; false when the key has none.
    bool RunCommandFor(const QKeyEvent& event);

    // Opens the menu where the user asked for it: at the pointer, or under the caret for a key.
    void Popup(const QContextMenuEvent& event);
    void PopupAtCaret();

  private:
    const MemoCommand* CommandFor(const QKeyEvent& event) const;
    void PopupAt(const QPoint& at);

    MemoHost& box_;
    std::vector<MemoCommand> commands_;
};
