// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a stream box, into PDF files read back with pdftotext: every character in order, the
// rows as the box has them, the header and page numbers on every page, the page range, and what
// a refused or stopped printout leaves.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/core/programtitle.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_print.h"

namespace {

const QString kCaption = QString::fromUtf8("Eingabezahlenstrom für Prüfer");

// Group i as five digits.
std::string Group(int i) {
    const std::string digits = std::to_string(i);
    return std::string(5 - digits.size(), '0') + digits;
}

// The pages of a PDF file as pdftotext reads them.
std::vector<QString> PdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), path,
                   QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();  // after the last page's form feed
    }
    return {pages.begin(), pages.end()};
}

// Every group of five digits standing on its own, in order.
std::vector<std::string> Groups(const std::vector<QString>& pages) {
    static const QRegularExpression group(QStringLiteral("(?<![0-9.])[0-9]{5}(?![0-9.])"));
    std::vector<std::string> groups;
    for (const QString& page : pages) {
        for (const QRegularExpressionMatch& match : group.globalMatch(page)) {
            groups.push_back(match.captured().toStdString());
        }
    }
    return groups;
}

QString Today() {
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

class MemoPrint : public testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            GTEST_SKIP() << "pdftotext (Debian poppler-utils) is not installed";
        }
        ASSERT_TRUE(folder_.isValid());
        printer_.pdfPath = folder_.filePath(QStringLiteral("box.pdf"));
        box_.resize(400, 300);
        box_.show();
        box_.setFocus();
        box_.AddCommand({
            .text = QString::fromUtf8("Drucken…"),
            .key = QKeySequence(Qt::CTRL | Qt::Key_P),
            .enabled = {},
            .run = [this] { PrintMemo(box_, kCaption); },
        });
    }

    void CtrlP() { QTest::keyClick(&box_, Qt::Key_P, Qt::ControlModifier); }

    QTemporaryDir folder_;
    MessageRecorder recorder_;
    MemoPrintStub printer_;
    TMemo box_;
};

TEST_F(MemoPrint, PrintsEveryGroupInOrderOnNumberedPagesUnderTheHeaderAndChangesNothing) {
    // A first line with a lone CR and a lone LF in it, lines of ten groups, then one line of a
    // thousand groups that only the page width breaks.
    std::string text = ToCp1252(u"Grüße\raus\nKöln\r\n");
    std::vector<std::string> expected;
    for (int i = 0; i < 4000; ++i) {
        expected.push_back(Group(i));
        text += Group(i);
        text += i < 3000 && i % 10 == 9 ? "\r\n" : " ";
    }
    box_.SetText(text);
    box_.Select(0, 0);
    box_.SetSelText("x");  // something to undo
    box_.Select(10, 20);
    const std::string before = box_.Text();

    CtrlP();

    EXPECT_EQ(printer_.asks, 1);
    EXPECT_TRUE(recorder_.boxes.empty());
    EXPECT_EQ(box_.Text(), before);
    EXPECT_EQ(box_.SelStart(), 10);
    EXPECT_EQ(box_.SelLength(), 10);
    EXPECT_TRUE(box_.CanUndo());
    EXPECT_FALSE(box_.CanRedo());

    const std::vector<QString> pages = PdfPages(printer_.pdfPath);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(Groups(pages), expected);
    // The first row as it stands: the lone CR and LF are characters of it, not line breaks.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QString::fromUtf8("xGrüße +aus +Köln"))))
        << pages[0].toStdString();
    const QString title = FromCp1252(ProgramTitle());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QString header = pages[i].trimmed().section(QChar('\n'), 0, 0);
        EXPECT_TRUE(header.contains(title)) << header.toStdString();
        EXPECT_TRUE(header.contains(kCaption)) << header.toStdString();
        EXPECT_TRUE(header.contains(Today())) << header.toStdString();
        EXPECT_TRUE(header.contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages.size())))
            << header.toStdString();
    }
}

TEST_F(MemoPrint, AnEmptyBoxPrintsOnePageWithItsHeader) {
    box_.Clear();
    CtrlP();
    const std::vector<QString> pages = PdfPages(printer_.pdfPath);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 1 von 1")));
}

TEST_F(MemoPrint, PrintsOnlyThePagesChosen) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += Group(i) + "\r\n";  // a group a row: one page holds some dozens
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printer_.pdfPath);
    printer.setFromTo(2, 3);
    ASSERT_TRUE(PrintText(printer, text, {QStringLiteral("T"), kCaption, QDate::currentDate()}));
    const std::vector<QString> pages = PdfPages(printer_.pdfPath);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 2 von ")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 3 von ")));
    // Page 2 goes on where page 1 ended, page 3 where page 2 ended.
    const std::vector<std::string> groups = Groups(pages);
    ASSERT_FALSE(groups.empty());
    const int first = std::stoi(groups.front());
    EXPECT_GT(first, 0);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i], Group(first + static_cast<int>(i)));
    }
}

TEST_F(MemoPrint, AStoppedPrintoutLeavesNoFile) {
    const std::string text(200'000, '7');
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printer_.pdfPath);
    int asked = 0;
    EXPECT_FALSE(PrintText(printer, text, {QStringLiteral("T"), kCaption, QDate::currentDate()},
                           [&asked](int page, int pages) {
                               ++asked;
                               EXPECT_GT(pages, 2);
                               return page < 2;
                           }));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(QFile::exists(printer_.pdfPath));
}

TEST_F(MemoPrint, ACancelledDialogPrintsNothingAndARefusedPrintoutShowsTheErrorBox) {
    box_.SetText("12345 67890");
    printer_.pdfPath.clear();
    CtrlP();
    EXPECT_EQ(printer_.asks, 1);
    EXPECT_TRUE(recorder_.boxes.empty());

    const QString unwritable = folder_.filePath(QStringLiteral("kein Ordner/box.pdf"));
    printer_.pdfPath = unwritable;
    CtrlP();
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].icon, MessageIcon::Stop);
    EXPECT_EQ(
        recorder_.boxes[0].text,
        ToCp1252(
            QString::fromUtf8("In die Datei „%1“ kann nicht gedruckt werden.").arg(unwritable)));
    EXPECT_EQ(box_.Text(), "12345 67890");
    EXPECT_FALSE(box_.CanUndo());
}

}  // namespace
