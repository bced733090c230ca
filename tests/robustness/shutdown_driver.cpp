// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program, start to end, closing itself once its event loop has run: its window is
// shown and painted, then closed as by the close button. Run under valgrind by ./dev.sh valgrind
// to find what the program leaves behind at shut-down.

#include <QApplication>
#include <QTimer>

#include "app/project1.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "window/unit1.h"

namespace {

bool closedByTheButton = false;

void CloseOnceShown() {
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TForm1*>(widget); form != nullptr && form->isVisible()) {
                // Something in every box, so that their buffers are released too.
                form->Memo1->SetText("0123456789");
                form->Memo2->SetText("9876543210");
                form->Memo3->SetText("99999 99999");
                form->repaint();
                form->BitBtn4->click();
                closedByTheButton = true;
                return;
            }
        }
        QCoreApplication::exit(1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    qAddPreRoutine(CloseOnceShown);
    const int exitCode = RunProgram(argc, argv);
    return closedByTheButton ? exitCode : 1;
}
