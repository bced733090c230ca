// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What screen readers see of a status bar: a status bar whose children are its panels, each a
// piece of static text named by the panel's text. InstallAccessibleInterfaces
// (toolkit/accessibility.h) registers it; the bar sends its events itself
// (tstatusbar_reader_events.h).

#include <QAccessibleWidget>
#include <vector>

class TStatusBar;

class StatusBarAccessible : public QAccessibleWidget {
  public:
    explicit StatusBarAccessible(TStatusBar* bar);
    ~StatusBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

  private:
    TStatusBar* Bar() const;

    // The panels' interfaces, made on first request and owned by Qt's registry.
    mutable std::vector<QAccessible::Id> panels_;
};
