// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// "Drucken…" in the real window: each box prints its own text under its frame's caption, with
// Ctrl+P or from its menu, and the entry stays on while the box is disabled, as "Kopieren" does.

#include <gtest/gtest.h>

#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_print.h"
#include "window/unit1.h"

namespace {

// Sends Ctrl+P to the three memo boxes of a shown TForm1, reads the printed PDF back as text
// through pdftotext, and triggers the menu entry while a box is disabled. The printer stub stands
// in for the user's answer: its pdfPath has to be set before the first print, and its asks counter
// tells how often printing was requested. The message recorder gathers error boxes, so an empty
// list at the end means that printing raised none.
const QString kEntry = QString::fromUtf8("Drucken…");

QAction* Entry(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->text() == kEntry) {
            return action;
        }
    }
    return nullptr;
}

// The "-" sends the extracted text to standard output, so no second file is needed. If the tool
// does not finish within 60 seconds the check fails, yet the function still returns what was read
// so far.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60'000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintCommand : public testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine without the tool
        // reports a skip and not a failure.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            GTEST_SKIP() << "pdftotext (Debian poppler-utils) is not installed";
        }
        ASSERT_TRUE(folder_.isValid());
        printer_.pdfPath = folder_.filePath(QStringLiteral("box.pdf"));
        form_.show();
    }

    QTemporaryDir folder_;
    MessageRecorder recorder_;
    MemoPrintStub printer_;
    TForm1 form_;
};

struct BoxCase {
    // A pointer to member names the box without a form at hand; the test applies it to its own
    // form with form_.*c.box.
    TMemo* TForm1::*box;
    const char* caption;
    const char* text;
};

TEST_F(PrintCommand, EachBoxPrintsItsOwnTextUnderItsCaption) {
    const BoxCase cases[] = {
        {&TForm1::Memo1, "Eingabezahlenstrom", "11111 22222"},
        {&TForm1::Memo2, "2. Summand", "33333 44444"},
        {&TForm1::Memo3, "Ausgabe-Zifffernstrom", "55555 66666"},
    };
    for (const BoxCase& c : cases) {
        TMemo* box = form_.*c.box;
        box->SetText(c.text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
        // The boxes print to the same path, so the PDF has to be read before the next round
        // replaces it.
        const QString printed = PdfText(printer_.pdfPath);
        EXPECT_TRUE(printed.contains(QString::fromLatin1(c.caption))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromLatin1(c.text))) << printed.toStdString();
        EXPECT_EQ(box->Text(), c.text);
        // Printing must not count as an edit: the text stays and nothing appears in the undo
        // history.
        EXPECT_FALSE(box->CanUndo());
    }
    EXPECT_EQ(printer_.asks, 3);
    EXPECT_TRUE(recorder_.boxes.empty());
}

TEST_F(PrintCommand, TheMenuEntryCarriesCtrlPAndStaysOnInADisabledBox) {
    for (TMemo* box : {form_.Memo1, form_.Memo2, form_.Memo3}) {
        box->setEnabled(false);
        // The caller owns the menu, and its actions are looked up in it, so it has to outlive the
        // trigger below.
        std::unique_ptr<QMenu> menu(box->CreateContextMenu(nullptr));
        QAction* entry = Entry(*menu);
        ASSERT_NE(entry, nullptr) << box->objectName().toStdString();
        EXPECT_TRUE(entry->isEnabled());
        EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        entry->trigger();
        box->setEnabled(true);
    }
    EXPECT_EQ(printer_.asks, 3);
    EXPECT_TRUE(recorder_.boxes.empty());
}

}  // namespace
