#include "toolkit/tstatusbar_reader_events.h"

#include <QAccessible>
#include <QWidget>

void AnnouncePanelText(QWidget* bar, int index) {
    // No reader listens unless accessibility is active; then no interface need be made.
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    QAccessibleInterface* panel = barInterface != nullptr ? barInterface->child(index) : nullptr;
    if (panel == nullptr) {
        return;
    }
    // A panel has no text interface: its text is its name.
    QAccessibleEvent changed(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}
