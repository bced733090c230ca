// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tstatusbar_reader_events.h"

#include <QAccessible>
#include <QWidget>

void AnnouncePanelText(QWidget* bar, int index) {
    // No reader listens unless accessibility is active; then no interface need be made.
    if (!QAccessible::isActive()) {
        return;
    }
    // A panel has no text interface: its text is its name. The event names the bar and the
    // panel's index; Qt asks the bar's accessible interface for the panel's.
    QAccessibleEvent changed(bar, QAccessible::NameChanged);
    changed.setChild(index);
    QAccessible::updateAccessibility(&changed);
}
