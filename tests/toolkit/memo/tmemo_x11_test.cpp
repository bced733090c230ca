// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream box and the X11 primary selection, on a real X server (Xvfb): what is selected is
// offered to other programs, and a middle click pastes what they offer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "toolkit/memo/tmemo.h"

namespace {

class PrimarySelection : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection())
            << "run on an X server: " << QGuiApplication::platformName().toStdString();
        for (TMemo* memo : {&first_, &second_}) {
            memo->resize(300, 120);
            memo->show();
        }
        first_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&first_));
        first_.setFocus();
        first_.SetText("12345");
        second_.SetText("abc");
    }

    QPoint At(const TMemo& memo, std::int64_t pos) {
        return memo.CharacterRect(pos).topLeft() + QPoint(1, 2);
    }
    QString Primary() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

    TMemo first_;
    TMemo second_;
};

TEST_F(PrimarySelection, SelectingOffersTheTextAndAMiddleClickPastesItAtTheClick) {
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(&first_, Qt::Key_Right);
    QTest::keyClick(&first_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&first_, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Primary(), QStringLiteral("23"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    // A click that ends the selection leaves the text offered, as long as nothing is edited.
    QTest::mouseClick(first_.viewport(), Qt::LeftButton, {}, At(first_, 5));
    EXPECT_EQ(Primary(), QStringLiteral("23"));

    QTest::mouseClick(second_.viewport(), Qt::MiddleButton, {}, At(second_, 1));
    EXPECT_EQ(second_.Text(), "a23bc");
    second_.Undo();
    EXPECT_EQ(second_.Text(), "abc");
    EXPECT_EQ(first_.Text(), "12345");
}

TEST_F(PrimarySelection, AMiddleClickPastesWhatAnotherProgramSelectedAsAPaste) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ä\nz"), QClipboard::Selection);
    QTest::mouseClick(first_.viewport(), Qt::MiddleButton, {}, At(first_, 2));
    EXPECT_EQ(first_.Text(), "12\xE4\r\nz345");
}

// Another program (xclip) reads the primary selection over the X server; the box answers from
// the event loop, so the test keeps it running while xclip waits.
TEST_F(PrimarySelection, AnotherProgramReadsTheSelection) {
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty()) {
        GTEST_SKIP() << "xclip is not installed";
    }
    first_.SetText(std::string(100'000, '7') + "\xE4");
    first_.SelectAll();
    QProcess reader;
    reader.start(xclip,
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
    QElapsedTimer waited;
    waited.start();
    while (reader.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(reader.state(), QProcess::NotRunning);
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              QString(100'000, QLatin1Char('7')) + QChar(0xE4));
}

}  // namespace
