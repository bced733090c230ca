// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program from start to end: RunProgram creates the application and the window, runs
// the event loop and returns the exit code. The tests act from inside the running loop.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/project1.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "window/unit1.h"

namespace {

// What runs once the main window is up; set before RunProgram creates the application.
std::function<void(TForm1&)> whenShown;

void ScheduleWhenShown() {
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TForm1*>(widget); form != nullptr && form->isVisible()) {
                whenShown(*form);
                return;
            }
        }
        ADD_FAILURE() << "no main window";
        QCoreApplication::exit(1);
    });
}

int RunWith(std::function<void(TForm1&)> act) {
    whenShown = std::move(act);
    static const bool scheduled = (qAddPreRoutine(ScheduleWhenShown), true);  // once a process
    static_cast<void>(scheduled);
    int argc = 1;
    char name[] = "Quorvel";
    char* argv[] = {name, nullptr};
    return RunProgram(argc, argv);
}

TEST(Program, StartsReadyForInputAndEndsWithExitCodeZeroByTheCloseButton) {
    bool acted = false;
    const int exitCode = RunWith([&](TForm1& form) {
        acted = true;
        EXPECT_EQ(form.focusWidget(), form.Memo1);
        EXPECT_TRUE(BaseStream.empty() && KeyStream.empty() && ResultStream.empty());
        EXPECT_EQ(GroupLength, 0);
        // Qt's own texts are German.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QStringLiteral("Abbrechen"));
        // MAINICON: 32 x 32 in 16 colours with a mask, the program's icon.
        EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
        const QImage mainIcon(QStringLiteral(":/icons/MAINICON.png"));
        EXPECT_EQ(mainIcon.size(), QSize(32, 32));
        EXPECT_LE(mainIcon.colorCount(), 16);
        EXPECT_EQ(qAlpha(mainIcon.pixel(0, 0)), 0);
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    });
    EXPECT_TRUE(acted);
    EXPECT_EQ(exitCode, 0);
}

TEST(Program, TheCloseBoxEndsItAsWell) {
    const int exitCode = RunWith([](TForm1& form) {
        form.Memo1->SetText("12345");  // nothing is asked about the work in the boxes
        form.close();
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
