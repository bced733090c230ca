// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/programtitle.h"

#include <QCoreApplication>

#include "toolkit/core/cp1252.h"

std::string ProgramTitleFromPath(std::string_view programPath) {
    const std::size_t slash = programPath.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // Lower case letter by letter in code page 1252, through Qt so that "Ä" becomes "ä".
    std::string title(name.substr(0, 1));
    if (name.size() > 1) {
        title += ToCp1252(FromCp1252(name.substr(1)).toLower());
    }
    return title;
}

std::string ProgramTitle() {
    return ProgramTitleFromPath(ToCp1252(QCoreApplication::applicationFilePath()));
}
