// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's errors in the words of the program: the system's own texts follow the locale,
// which is rarely German.

#include <string>

// The reason for an errno value, in German (UTF-8), as a sentence fragment without a full stop:
// "Datei oder Ordner nicht gefunden".
std::string SystemErrorReason(int error);

// Why no random digits could be made (the errno of getrandom), in German (UTF-8): "Der
// Zufallsgenerator des Systems kann nicht gelesen werden: Das System bietet diese Funktion nicht
// an".
std::string RandomGeneratorFailure(int error);
