#include "toolkit/tapplication.h"

#include <QLibraryInfo>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "toolkit/cp1252.h"
#include "toolkit/messagebox.h"
#include "toolkit/programtitle.h"

namespace {

const char kOutOfMemory[] = "Zu wenig Arbeitsspeicher";
const char kUnknownError[] = "Unbekannter Fehler";

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(FromCp1252(ProgramTitle()));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // The box opens after the exception has been let go, so that a handler in the box's own
    // event loop starts clean.
    std::string message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        message = kOutOfMemory;
    } catch (const std::length_error&) {
        // A text longer than memory can hold: the same shortage, said the same way.
        message = kOutOfMemory;
    } catch (const std::exception& error) {
        // The conversion error, and anything else that carries a message.
        message = error.what();
    } catch (...) {
        message = kUnknownError;
    }
    ShowErrorBox(message);
    return true;
}

void TApplication::LoadGermanTranslations() {
    if (qtTranslator_.load(QStringLiteral("qtbase_de"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&qtTranslator_);
    }
}
