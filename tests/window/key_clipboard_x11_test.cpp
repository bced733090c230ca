// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The key box on the real X clipboard, read by another program (xclip) as a clipboard manager
// would: what the key box copies carries the password managers' hint, is forgotten after its
// time and when the window closes, and its selection is offered as PRIMARY only while it is
// selected. The other boxes keep the plain clipboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "toolkit/memo/tmemo.h"
#include "window/unit1.h"

namespace {

const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

class KeyClipboard : public testing::Test {
  protected:
    void SetUp() override {
        xclip_ = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        if (xclip_.isEmpty()) {
            GTEST_SKIP() << "xclip is not installed";
        }
        ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection())
            << "run on an X server: " << QGuiApplication::platformName().toStdString();
        form_ = std::make_unique<TForm1>();
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        form_->Memo1->SetText("11111");
        form_->Memo2->SetText("271744615590");
    }

    // What xclip reads from the selection, as a target; empty where nobody offers it. The box
    // answers from the event loop, so it runs while xclip waits.
    QByteArray Read(const char* selection, const QString& target = {}) {
        QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"),
                              QString::fromUtf8(selection)};
        if (!target.isEmpty()) {
            arguments << QStringLiteral("-t") << target;
        }
        QProcess reader;
        reader.start(xclip_, arguments);
        QElapsedTimer waited;
        waited.start();
        while (reader.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(reader.state(), QProcess::NotRunning);
        return reader.exitCode() == 0 ? reader.readAllStandardOutput() : QByteArray();
    }
    bool Offers(const char* selection, const QString& target) {
        return Read(selection, QStringLiteral("TARGETS")).split('\n').contains(target.toUtf8());
    }
    void CopyAll(TMemo* box) {
        box->setFocus();
        box->SelectAll();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    }
    void ForgetAfter(int milliseconds) {
        MemoOptions options = form_->Memo2->Options();
        options.secretClipboardMs = milliseconds;
        form_->Memo2->SetOptions(options);
    }

    QString xclip_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(KeyClipboard, TheKeyBoxsCopyCarriesTheSecretHintAndOtherBoxesDoNot) {
    CopyAll(form_->Memo2);
    EXPECT_EQ(Read("clipboard"), QByteArray("271744615590"));
    EXPECT_TRUE(Offers("clipboard", kHint));
    EXPECT_EQ(Read("clipboard", kHint), QByteArray("secret"));

    CopyAll(form_->Memo1);
    EXPECT_EQ(Read("clipboard"), QByteArray("11111"));
    EXPECT_FALSE(Offers("clipboard", kHint));
}

TEST_F(KeyClipboard, TheClipboardForgetsTheKeyButNotWhatWasCopiedAfterIt) {
    ForgetAfter(200);
    CopyAll(form_->Memo2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Read("clipboard").isEmpty(); }, 30000));

    // A cut is a copy too; what another box copied after it stays when the key's time is up.
    form_->Memo2->setFocus();
    form_->Memo2->Select(0, 4);
    QTest::keyClick(form_->Memo2, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Read("clipboard", kHint), QByteArray("secret"));
    CopyAll(form_->Memo1);
    QTest::qWait(1000);
    EXPECT_EQ(Read("clipboard"), QByteArray("11111"));
}

TEST_F(KeyClipboard, ClosingTheWindowTakesTheKeyOffTheClipboard) {
    CopyAll(form_->Memo2);
    ASSERT_EQ(Read("clipboard"), QByteArray("271744615590"));
    form_->close();
    form_.reset();
    EXPECT_TRUE(Read("clipboard").isEmpty());
}

TEST_F(KeyClipboard, TheKeyBoxsSelectionIsPrimaryWithTheHintOnlyWhileSelected) {
    form_->Memo2->setFocus();
    form_->Memo2->Select(0, 0);
    QTest::keyClick(form_->Memo2, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(form_->Memo2, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Read("primary"), QByteArray("27"));
    EXPECT_EQ(Read("primary", kHint), QByteArray("secret"));
    QTest::keyClick(form_->Memo2, Qt::Key_Right);  // the selection ends
    EXPECT_TRUE(Read("primary").isEmpty());

    // Another box's selection stays offered after it ends, without the hint.
    form_->Memo1->setFocus();
    form_->Memo1->Select(0, 0);
    QTest::keyClick(form_->Memo1, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(form_->Memo1, Qt::Key_Right);
    EXPECT_EQ(Read("primary"), QByteArray("1"));
    EXPECT_FALSE(Offers("primary", kHint));
}

}  // namespace
