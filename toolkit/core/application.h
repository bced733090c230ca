// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Application: the application object. It runs the event loop, and every exception that leaves
// an event handler ends up in the error box, after which the program goes on: no exception
// crosses Qt's event loop.
//
// The controls call their handlers through RunHandler, which catches right there, so that no
// exception ever unwinds through Qt's own code (Qt does not clean up behind one, and calls it
// undefined behaviour in a slot). notify() catches whatever still gets past that. Both, and the
// stream box's commands, go through the one error path RunShowingErrors.

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/core/messagebox.h"

class Application : public QApplication {
    Q_OBJECT

  public:
    // Starts the painter's threads (StartPaintThreads) before any window is painted.
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts (buttons of message boxes, the context menu of a text box) in German.
    void LoadGermanTranslations();
};

// Where the desktop runs no D-Bus session bus, Qt's accessibility bridge would make D-Bus start
// one for the whole display (dbus-launch): a dbus-launch run on every start, a dbus-daemon on the
// first, left running after the program has ended. The program needs no bus of its own, and a
// screen reader brings one, so this tells D-Bus that there is none. The application object does
// it before Qt starts.
void KeepDBusFromStartingASessionBus();

// The message the error box shows for an exception: its own, or "Zu wenig Arbeitsspeicher" when
// memory ran out.
std::string ExceptionMessage(std::exception_ptr error);

// Gives the whole message of an exception type that the toolkit does not know, where what()
// would cut it short at a NUL; nothing for any other exception.
using ErrorMessageReader = std::function<std::optional<std::string>(const std::exception&)>;
void AddErrorMessageReader(ErrorMessageReader reader);

// The one error path: runs `work` and gives true; when it throws, the exception is let go, its
// message (ExceptionMessage) is shown in the error box, and the result is false. The box opens
// after the exception has been let go, so that whatever runs in the box's own event loop starts
// clean.
template <class Work>
bool RunShowingErrors(Work&& work) {
    std::string message;
    try {
        work();
        return true;
    } catch (...) {
        message = ExceptionMessage(std::current_exception());
    }
    ShowErrorBox(message);
    return false;
}

// Runs a control's event handler, if it has one. What it throws goes to the error box.
void RunHandler(const std::function<void(QObject*)>& handler, QObject* sender);
