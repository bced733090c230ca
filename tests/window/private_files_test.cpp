// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The files the window creates may hold a key or a message: a saved box (Ctrl+S) and a printout
// to PDF (Ctrl+P) are mode 0600 under any umask, even 000; saving over a file keeps its mode.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_dialogs.h"
#include "toolkit/memo/tmemo_print.h"
#include "window/unit1.h"

namespace {

// Saves and prints the key box of a real window and checks the permission bits of the files that
// result. SetUp clears the umask, which belongs to the whole process, and keeps the old value for
// TearDown to put back. With a umask of 0 nothing is masked out, so a mode of 0600 can come only
// from what the program itself asks for. The stubs supply the file names, which the tests build
// inside a temporary folder. ModeOf masks with 07777, which drops the file type but keeps the
// setuid, setgid and sticky bits in the comparison.
mode_t ModeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

class PrivateFiles : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        umask_ = ::umask(0);
        form_.show();
        form_.Memo2->SetText("12345678901234567890");
        form_.Memo2->setFocus();
    }
    void TearDown() override { ::umask(umask_); }

    QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    // Hidden entries count too, so a leftover temporary file whose name starts with a dot would be
    // noticed.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            QDir(folder_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .size());
    }

    QTemporaryDir folder_;
    mode_t umask_ = 0;
    MessageRecorder recorder_;
    MemoDialogStub files_;
    TForm1 form_;
};

TEST_F(PrivateFiles, ASavedKeyIsPrivateAndSavingOverAFileKeepsItsMode) {
    files_.saveName = Path("schluessel.txt");
    QTest::keyClick(form_.Memo2, Qt::Key_S, Qt::ControlModifier);
    // The streamed text is evaluated only when the assertion fails, and then the list has a first
    // box to read.
    ASSERT_TRUE(recorder_.boxes.empty()) << recorder_.boxes[0].text;
    EXPECT_EQ(ModeOf(Path("schluessel.txt")), 0600u);

    QFile::remove(Path("schluessel.txt"));
    {
        // Leaves an empty file behind; the end of the block closes it before its mode is changed.
        QFile existing(Path("schluessel.txt"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    // 0640 differs from the 0600 of a new file, so the check below can tell a kept mode from a
    // fresh one.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("schluessel.txt")).constData(), 0640), 0);
    QTest::keyClick(form_.Memo2, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(recorder_.boxes.empty());
    EXPECT_EQ(ModeOf(Path("schluessel.txt")), 0640u);
    QFile saved(Path("schluessel.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "12345678901234567890");
    EXPECT_EQ(Entries(), 1u);  // no temporary file beside it
}

TEST_F(PrivateFiles, APrintoutToPdfIsPrivate) {
    MemoPrintStub printer;
    printer.pdfPath = Path("schluessel.pdf");
    QTest::keyClick(form_.Memo2, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(recorder_.boxes.empty()) << recorder_.boxes[0].text;
    ASSERT_TRUE(QFile::exists(Path("schluessel.pdf")));
    EXPECT_GT(QFile(Path("schluessel.pdf")).size(), 0);
    EXPECT_EQ(ModeOf(Path("schluessel.pdf")), 0600u);
}

}  // namespace
