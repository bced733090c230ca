// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/application.h"

#include <sys/stat.h>
#include <QLibraryInfo>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/core/cp1252.h"
#include "toolkit/core/paint_threads.h"
#include "toolkit/core/programtitle.h"

namespace {

const char kOutOfMemory[] = "Zu wenig Arbeitsspeicher";
const char kUnknownError[] = "Unbekannter Fehler";

bool IsSocket(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Runs before the application object exists, which is when Qt looks for the bus.
int& WithoutStartingASessionBus(int& argc) {
    KeepDBusFromStartingASessionBus();
    return argc;
}

}  // namespace

void KeepDBusFromStartingASessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return;
    }
    // The per-user bus that D-Bus finds without being told.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && IsSocket(std::string(runtime) + "/bus")) {
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

Application::Application(int& argc, char** argv)
    : QApplication(WithoutStartingASessionBus(argc), argv) {
    setApplicationName(FromCp1252(ProgramTitle()));
    StartPaintThreads();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = true;  // an event whose handler threw counts as handled
    RunShowingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::LoadGermanTranslations() {
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
    }
}

namespace {

std::vector<ErrorMessageReader>& ErrorMessageReaders() {
    static std::vector<ErrorMessageReader> readers;
    return readers;
}

}  // namespace

void AddErrorMessageReader(ErrorMessageReader reader) {
    ErrorMessageReaders().push_back(std::move(reader));
}

std::string ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        // A text longer than memory can hold: the same shortage, said the same way.
        return kOutOfMemory;
    } catch (const std::exception& e) {
        // The conversion error, and anything else that carries a message.
        for (const ErrorMessageReader& read : ErrorMessageReaders()) {
            if (std::optional<std::string> message = read(e)) {
                return *message;
            }
        }
        return e.what();
    } catch (...) {
        return kUnknownError;
    }
}

void RunHandler(const std::function<void(QObject*)>& handler, QObject* sender) {
    if (handler) {
        RunShowingErrors([&] { handler(sender); });
    }
}
