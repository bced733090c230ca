// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/system_errors.h"

#include <cerrno>

// Turns errno values into German reasons that callers can put into longer messages.
// SystemErrorReason picks a fixed fragment for the values it knows and falls back to the bare
// number for the others; RandomGeneratorFailure sets a lead-in before that same fragment, so both
// word a cause alike.
std::string SystemErrorReason(int error) {
    switch (error) {
        case ENOENT:
            return "Datei oder Ordner nicht gefunden";
        // Both refusals read the same to the user, so the two values share one text.
        case EACCES:
        case EPERM:
            return "Keine Berechtigung";
        case EEXIST:
            return "Die Datei gibt es schon";
        case EISDIR:
            return "Das ist ein Ordner";
        case ENOTDIR:
            return "Ein Teil des Pfades ist kein Ordner";
        case ENOSPC:
            return "Kein Platz mehr auf dem Datenträger";
        // Kept apart from ENOSPC: a quota can be used up while the disk itself still has room.
        case EDQUOT:
            return "Das Speicherkontingent ist überschritten";
        case EFBIG:
            return "Die Datei ist zu groß";
        case EROFS:
            return "Der Datenträger ist schreibgeschützt";
        case ENAMETOOLONG:
            return "Der Name ist zu lang";
        case ELOOP:
            return "Zu viele symbolische Verweise";
        case EIO:
            return "Ein-/Ausgabefehler";
        case ETXTBSY:
            return "Die Datei ist in Benutzung";
        case EPIPE:
            return "Der Leser hat die Verbindung geschlossen";
        case EBADF:
            return "Ungültiger Dateideskriptor";
        // EMFILE is the limit of this process, ENFILE that of the whole system.
        case EMFILE:
        case ENFILE:
            return "Zu viele offene Dateien";
        case ENOMEM:
            return "Zu wenig Arbeitsspeicher";
        case ENOSYS:
            return "Das System bietet diese Funktion nicht an";
        case EAGAIN:
            return "Das System ist vorübergehend nicht bereit";
        // 0 lands here too and gives "Systemfehler 0".
        default: {
            // Only the number: the system's own text follows the locale and is rarely German.
            std::string reason = "Systemfehler ";  // appended: GCC 12 warns falsely on "a" + s
            reason += std::to_string(error);
            return reason;
        }
    }
}

std::string RandomGeneratorFailure(int error) {
    std::string message = "Der Zufallsgenerator des Systems kann nicht gelesen werden: ";
    message += SystemErrorReason(error);
    return message;
}
