// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the start-up benchmark: a plain Qt Widgets program with a window of Quorvel's
// size, three text boxes and a status bar, and nothing of Quorvel's own (no icon, no
// translations, no fonts chosen, no application object of ours).

#include <QApplication>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(980, 527);
    for (const QRect& place :
         {QRect(32, 64, 433, 161), QRect(32, 296, 433, 161), QRect(504, 64, 441, 161)}) {
        auto* box = new QPlainTextEdit(&window);
        box->setGeometry(place);
    }
    auto* bar = new QStatusBar(&window);
    bar->setGeometry(0, 505, 980, 22);
    bar->showMessage(QStringLiteral("Bereit"));
    window.show();
    return application.exec();
}
