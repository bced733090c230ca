// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project1.h"

#include <QIcon>

#include "toolkit/core/application.h"
#include "toolkit/core/paint_threads.h"
#include "window/unit1.h"

int RunProgram(int& argc, char** argv) {
    Application application(argc, argv);
    application.LoadGermanTranslations();
    application.setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    // Lets a Wayland desktop match the window with the installed desktop entry and its icon.
    application.setDesktopFileName(QStringLiteral("quorvel"));
    application.setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.png")));
    EndUnlessPaintThreadsRun();
    {
        TForm1 form1;
        form1.show();
        application.exec();
    }
    return 0;
}
