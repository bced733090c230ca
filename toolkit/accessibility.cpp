// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/accessibility.h"

#include <QAccessible>

#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_accessible.h"
#include "toolkit/tstatusbar.h"
#include "toolkit/tstatusbar_accessible.h"

namespace {

// Gives Qt an accessible interface for the two control classes by name; Qt retries with each base
// class name, so subclasses match too, and null leaves the object to other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TMemo")) {
        if (auto* memo = qobject_cast<TMemo*>(object)) {
            return NewMemoAccessible(memo);
        }
    } else if (className == QLatin1String("TStatusBar")) {
        if (auto* bar = qobject_cast<TStatusBar*>(object)) {
            return new StatusBarAccessible(bar);
        }
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    // The initializer of a local static runs only on the first call, so later calls skip the
    // registration.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
