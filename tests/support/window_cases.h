// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window tests share: the preparation's warnings, names for the rows of their case
// tables (row_name.h), and a fresh start of the unit's streams before each test.

#include <string>

#include "tests/support/row_name.h"
#include "toolkit/core/cp1252.h"
#include "window/unit1.h"

// The preparation's warnings, as the tests expect them (written here, not taken from the
// handlers, so that a changed text fails).
inline const std::string kEmptyBox = "... keine der Eingabeboxen darf leer sein!";
inline const std::string kShortKey =
    ToCp1252(u"... fügen Sie selbst in der Key-Box weitere Ziffern ein!");
inline const std::string kBaseChanged =
    ToCp1252(u"... beachten Sie, dass Ihr Eingabezahlenstrom verändert wurde!");
inline const std::string kKeyChanged =
    ToCp1252(u"... beachten Sie, dass Ihr Additionsstrom verändert wurde!");

// The unit's streams as at start: they outlive every window, so a test begins by emptying them.
inline void ResetUnitStreams() {
    BaseStream.clear();
    KeyStream.clear();
    ResultStream.clear();
    GroupLength = 0;
}
