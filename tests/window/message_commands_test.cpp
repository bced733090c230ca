// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The base box's message commands through the real window, the file dialog answered by a stub
// and the message boxes by a recorder; and the same inputs through quorvel-stream, which must
// give the same cipher for the same pad and the same text or message for the same cipher.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/help_text.h"
#include "common/pad_file.h"
#include "engine/pad.h"
#include "tests/support/window_cases.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_dialogs.h"
#include "window/help_window.h"
#include "window/unit1.h"

namespace {

// Triggers the message entries of Memo1's context menu in real TForm1 windows and checks what they
// leave behind: Memo3, the recorded boxes and the pad files. The pads lie in the fixture's
// temporary folder. A test sets files_.openName before it triggers an entry, and that answer stays
// in force until the next assignment. Recorded boxes pile up as well, so a test either counts on
// from the earlier ones or clears them first. The comparison test feeds the same input to a
// quorvel-stream process, and the last tests follow F1 through a replaceable presenter and then
// the real help dialog.
const QString kEncryptEntry = QString::fromUtf8("Nachricht verschlüsseln…");
const QString kDecryptEntry = QString::fromUtf8("Nachricht entschlüsseln…");

std::string FileText(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    // The empty braces are the end iterator, so the whole file is read byte for byte. A file that
    // can't be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const QString& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller goes on. The file's mode is left to the umask; tests that depend on the mode set it
    // with chmod afterwards.
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << text;
}

std::vector<QString> EntriesOf(TMemo& box) {
    std::unique_ptr<QMenu> menu(box.CreateContextMenu(nullptr));
    std::vector<QString> entries;
    // Separators become "|", so that a test can check where an entry stands and not just that it
    // exists. The texts are copied out before the menu is destroyed on return.
    for (QAction* action : menu->actions()) {
        entries.push_back(action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    return entries;
}

// Builds a fresh menu for each call and triggers the first entry with exactly this text. The
// ASSERT and FAIL in here leave only this helper: the failure is recorded, but the calling test
// runs on.
void Trigger(TMemo& box, const QString& entry) {
    std::unique_ptr<QMenu> menu(box.CreateContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
            return;
        }
    }
    FAIL() << "no entry " << entry.toStdString();
}

// LF for the box's CR LF, so that a box compares with quorvel-stream's output.
std::string Unix(const std::string& box) {
    std::string text;
    for (const char c : box) {
        if (c != '\r') {
            text += c;
        }
    }
    return text;
}

// One run's result in the same shape for both faces. For quorvel-stream the status is the exit
// code; for the window the test makes it up: 0 without a message box, 1 with one.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class MessageCommands : public testing::Test {
  protected:
    void SetUp() override {
        ResetUnitStreams();
        ASSERT_TRUE(folder_.isValid());
        // The window's register of used sheets is this test's own.
        previousData_ = qgetenv("XDG_DATA_HOME");
        // The environment belongs to the whole process, so the old value is kept first and
        // TearDown puts it back for the tests that follow.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("window-data")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previousData_); }

    QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }

    // Copies A and B of a new pair of `sheets` sheets per book of two groups.
    void MakePair(const char* a, const char* b, std::size_t sheets = 20) {
        Pad pad = MakePadPair(sheets, 2);
        std::string text;
        WritePadText(pad, text);
        CreatePadFile(QFile::encodeName(Path(a)).toStdString(), text);
        // Only the book mark changes between the two writes, so both files describe the same
        // sheets and differ in whose copy they are.
        pad.copy = PadBook::B;
        WritePadText(pad, text);
        CreatePadFile(QFile::encodeName(Path(b)).toStdString(), text);
    }

    // quorvel-stream with its own register, `input` on standard input.
    Outcome Stream(const QStringList& arguments, const std::string& input) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set only in the child's environment. The window and quorvel-stream use up the same
        // sheets from equal copies of a pad, so their registers have to stay apart.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path("stream-data"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUORVEL_STREAM), arguments);
        process.write(input.data(), static_cast<qint64>(input.size()));
        // Ends the child's standard input. A reader that waits for the end of its input would
        // otherwise sit there until the timeout below.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The last box's text in UTF-8, as quorvel-stream writes its messages.
    std::string LastBox() const {
        // Gives an empty string when no box was shown, so it can be streamed into a failure
        // message at any time.
        return recorder_.boxes.empty() ? std::string()
                                       : FromCp1252(recorder_.boxes.back().text).toStdString();
    }

    QTemporaryDir folder_;
    MessageRecorder recorder_;
    MemoDialogStub files_;
    QByteArray previousData_;
};

TEST_F(MessageCommands, TheBaseBoxCarriesThemAndTheKeyBoxNoPadEntry) {
    TForm1 window;
    window.show();
    const std::vector<QString> base = EntriesOf(*window.Memo1);
    const auto at = std::find(base.begin(), base.end(), kEncryptEntry);
    ASSERT_NE(at, base.end());
    // The neighbours pin the order: a separator directly before the encrypt entry, and the decrypt
    // entry directly after it.
    EXPECT_EQ(*(at - 1), QStringLiteral("|"));
    EXPECT_EQ(*(at + 1), kDecryptEntry);
    for (TMemo* other : {window.Memo2, window.Memo3}) {
        for (const QString& entry : EntriesOf(*other)) {
            EXPECT_FALSE(entry.contains(QStringLiteral("Block"))) << entry.toStdString();
            EXPECT_FALSE(entry.startsWith(QStringLiteral("Nachricht"))) << entry.toStdString();
        }
    }
}

TEST_F(MessageCommands, PartnersSendBothWaysAndEachStepIsOneUndoStep) {
    MakePair("anna.txt", "bert.txt");
    TForm1 anna;
    TForm1 bert;
    anna.show();
    bert.show();

    anna.Memo1->SetText("Treffen um 10 Uhr");
    const std::string resultBefore = anna.Memo3->Text();
    files_.openName = Path("anna.txt");
    Trigger(*anna.Memo1, kEncryptEntry);
    // A message that goes through is silent. A box here means a refusal, and its text is printed
    // to tell why.
    ASSERT_TRUE(recorder_.boxes.empty()) << LastBox();
    EXPECT_EQ(files_.openTitle, QString::fromUtf8("Schlüsselblock zum Verschlüsseln wählen"));
    const std::string cipher = anna.Memo3->Text();
    EXPECT_TRUE(cipher.ends_with("\r\n"));
    EXPECT_NE(FileText(Path("anna.txt")).find(" A verbraucht\n"), std::string::npos);
    // Nothing of the key in the base box or the key box.
    EXPECT_EQ(anna.Memo1->Text(), "Treffen um 10 Uhr");
    // One Ctrl+Z has to bring back the complete earlier text. If the cipher went into the box in
    // several edits, only the last of them would be undone and the comparison would fail.
    anna.Memo3->setFocus();
    QTest::keyClick(anna.Memo3, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(anna.Memo3->Text(), resultBefore);
    anna.Memo3->Redo();

    bert.Memo1->SetText(cipher);
    files_.openName = Path("bert.txt");
    Trigger(*bert.Memo1, kDecryptEntry);
    ASSERT_TRUE(recorder_.boxes.empty()) << LastBox();
    // The text comes back in capitals: "Treffen um 10 Uhr" was typed, "TREFFEN UM 10 UHR" is read.
    EXPECT_EQ(bert.Memo3->Text(), "TREFFEN UM 10 UHR");
    // The comparison starts at the first line break and so leaves out the first line, in which the
    // two copies may differ. All that follows must be equal: decrypting marks the same sheets in
    // Bert's file as encrypting did in Anna's.
    EXPECT_EQ(FileText(Path("bert.txt")).substr(FileText(Path("bert.txt")).find('\n')),
              FileText(Path("anna.txt")).substr(FileText(Path("anna.txt")).find('\n')));

    // The reply goes with book B, and Anna cannot read her own cipher.
    bert.Memo1->SetText("Gut");
    // The dialog still answers with bert.txt from the step before, so the reply is made with
    // Bert's own copy.
    Trigger(*bert.Memo1, kEncryptEntry);
    const std::string reply = bert.Memo3->Text();
    // The first five characters are the indicator of the sheet where the key starts. They differ
    // because the two partners send from different books.
    EXPECT_NE(reply.substr(0, 5), cipher.substr(0, 5));
    anna.Memo1->SetText(reply);
    files_.openName = Path("anna.txt");
    Trigger(*anna.Memo1, kDecryptEntry);
    EXPECT_EQ(anna.Memo3->Text(), "GUT");
    anna.Memo1->SetText(cipher);
    // This is Anna's own first cipher, given to her own pad. It must be refused, and Memo3 must
    // keep the "GUT" of the step before.
    Trigger(*anna.Memo1, kDecryptEntry);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].icon, MessageIcon::Stop);
    EXPECT_NE(LastBox().find("gehört zu Ihrem eigenen Sendebuch"), std::string::npos);
    EXPECT_EQ(anna.Memo3->Text(), "GUT");
}

// The same inputs through the window and quorvel-stream: the same cipher for the same pad, the
// same text or the same message for the same cipher.
TEST_F(MessageCommands, BothFacesAgree) {
    MakePair("w-a.txt", "w-b.txt", 60);
    // quorvel-stream's copies: the same pad, so the same state.
    WriteFile(Path("s-a.txt"), FileText(Path("w-a.txt")));
    WriteFile(Path("s-b.txt"), FileText(Path("w-b.txt")));
    // WriteFile leaves the mode to the umask, and a pad that others may read is refused. Without
    // 0600 quorvel-stream could turn the copies down before it looked at the message.
    chmod(QFile::encodeName(Path("s-a.txt")).constData(), 0600);
    chmod(QFile::encodeName(Path("s-b.txt")).constData(), 0600);
    TForm1 window;
    window.show();
    // The text as typed: into the box as the box takes it, to quorvel-stream in UTF-8.
    const auto encrypt = [&](const QString& text) {
        // Boxes and result of the previous run are cleared first, since the outcome is read from
        // both. After a refusal Memo3 is then empty and the status 1, rather than showing the last
        // good cipher.
        recorder_.boxes.clear();
        window.Memo3->SetText("");
        window.Memo1->SetText(ToCp1252(text));
        files_.openName = Path("w-a.txt");
        Trigger(*window.Memo1, kEncryptEntry);
        const Outcome stream = Stream({"encrypt", "--pad", Path("s-a.txt")}, text.toStdString());
        // The window's outcome is first in the pair and quorvel-stream's second; the structured
        // bindings below rely on that order.
        return std::pair(
            Outcome{recorder_.boxes.empty() ? 0 : 1, Unix(window.Memo3->Text()), LastBox()},
            stream);
    };
    // Works on the B copies, so a cipher made by encrypt meets the partner's pad. The cipher goes
    // in as quorvel-stream wrote it, with LF line ends, which the box has to accept too.
    const auto decrypt = [&](const std::string& cipher) {
        recorder_.boxes.clear();
        window.Memo3->SetText("");
        window.Memo1->SetText(cipher);
        files_.openName = Path("w-b.txt");
        Trigger(*window.Memo1, kDecryptEntry);
        const Outcome stream = Stream({"decrypt", "--pad", Path("s-b.txt")}, cipher);
        return std::pair(Outcome{recorder_.boxes.empty() ? 0 : 1,
                                 FromCp1252(window.Memo3->Text()).toStdString(), LastBox()},
                         stream);
    };
    // Messages: each a cipher from both, then that cipher decrypted by both.
    for (const char* message : {"Hallo Welt", "ZAHLE 100 EURO", "Straße ẞ, Grüße (3)"}) {
        SCOPED_TRACE(message);
        const auto [box, stream] = encrypt(QString::fromUtf8(message));
        ASSERT_EQ(box.status, 0) << box.err;
        ASSERT_EQ(stream.status, 0) << stream.err;
        EXPECT_EQ(box.out, stream.out);
        const auto [text, streamText] = decrypt(stream.out);
        EXPECT_EQ(text.status, 0) << text.err;
        // quorvel-stream ends its output with a line break that the box's text doesn't have.
        EXPECT_EQ(text.out + "\n", streamText.out);
    }
    // Refusals: the same message from both, and neither pad changes.
    const std::string good = encrypt(QStringLiteral("Gut")).second.out;
    std::string changed = good;
    // Index 7 lies behind the five-digit indicator, so the indicator stays intact and the message
    // part is damaged. A '4' becomes '5' and a '9' wraps to '0': the character remains a digit but
    // is never the same one.
    changed[7] = changed[7] == '9' ? '0' : static_cast<char>(changed[7] + 1);
    struct Refused {
        const char* name;
        bool decrypting;
        std::string input;
    };
    const Refused refusals[] = {
        {"no code", false, "ab~"},
        {"control character", false, std::string("ab\x01", 3)},
        {"changed cipher", true, changed},
        {"only an indicator", true, good.substr(0, 5)},
        {"not a digit", true, good.substr(0, 12) + "x"},
    };
    for (const Refused& row : refusals) {
        SCOPED_TRACE(row.name);
        const std::string padsBefore = FileText(Path("w-a.txt")) + FileText(Path("w-b.txt"));
        const auto [box, stream] =
            row.decrypting ? decrypt(row.input) : encrypt(QString::fromLatin1(row.input));
        EXPECT_EQ(box.status, 1);
        EXPECT_EQ(stream.status, 1);
        // The wording must match exactly; quorvel-stream only adds the line break at the end.
        EXPECT_EQ(box.err + "\n", stream.err);
        EXPECT_EQ(FileText(Path("w-a.txt")) + FileText(Path("w-b.txt")), padsBefore);
    }
    // The good cipher still decrypts after the refused ones.
    const auto [text, streamText] = decrypt(good);
    // The changed cipher carried the same indicator as this one. Had its refusal used up the
    // sheet, the good cipher could no longer be read here.
    EXPECT_EQ(text.out, "GUT");
    EXPECT_EQ(streamText.out, "GUT\n");
}

TEST_F(MessageCommands, RefusalsShowOneBoxAndLeaveBoxesAndPadAsTheyWere) {
    MakePair("a.txt", "b.txt");
    WriteFile(Path("kaputt.txt"), "Blatt 12345\n1234\n");
    // With a mode of 0600 the file passes as private, so the refusal is about its form and not
    // about who may read it.
    chmod(QFile::encodeName(Path("kaputt.txt")).constData(), 0600);
    WriteFile(Path("locked.txt"), FileText(Path("a.txt")));
    chmod(QFile::encodeName(Path("locked.txt")).constData(), 0400);
    WriteFile(Path("offen.txt"), FileText(Path("b.txt")));
    chmod(QFile::encodeName(Path("offen.txt")).constData(), 0644);
    struct Case {
        const char* name;
        bool decrypting;
        std::string base;
        const char* pad;
        const char* message;  // a part of the box's text (UTF-8)
    };
    // The numbers in the messages count from 1, and blanks count too: the '~' of "Hallo ~" is at
    // 7, the 'x' of "12345 6789x" at 11. The 400 letters are too long because a book has 20 sheets
    // of two five-digit groups, 200 digits, and a letter takes at least one. In kaputt.txt the
    // second line has four digits where a group has five.
    const Case cases[] = {
        {"pad not in form", false, "Hallo", "kaputt.txt", "Zeile 2 des Blocks"},
        {"pad missing", false, "Hallo", "fehlt.txt", "kann nicht geöffnet werden"},
        {"pad not writable", false, "Hallo", "locked.txt", "Keine Berechtigung"},
        {"pad others may read", false, "Hallo", "offen.txt",
         "(Modus 0644). Schützen Sie ihn mit „chmod 600"},
        {"pad others may read, receiving", true, "99999 12345 12345 12345 12345 12345", "offen.txt",
         "dürfen auch andere Benutzer lesen"},
        {"no code", false, "Hallo ~", "a.txt", "(Stelle 7)"},
        {"too long", false, std::string(400, 'B'), "a.txt", "Dem Block fehlen"},
        {"not a digit", true, "12345 6789x", "b.txt", "'x' ist keine Ziffer. (Stelle 11)"},
        {"no indicator", true, "123", "b.txt", "Kennung aus fünf Ziffern"},
        {"unknown sheet", true, "99999 12345 12345 12345 12345 12345", "b.txt",
         "gibt es in diesem Block nicht"},
    };
    TForm1 window;
    window.show();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        recorder_.boxes.clear();
        window.Memo1->SetText(row.base);
        // All rows share one window, so Memo3 gets a known text each time; a refusal must not even
        // empty it.
        window.Memo3->SetText("vorher");
        // For fehlt.txt, which is never written, this read and the one after the command both give
        // an empty string.
        const std::string padBefore = FileText(Path(row.pad));
        files_.openName = Path(row.pad);
        Trigger(*window.Memo1, row.decrypting ? kDecryptEntry : kEncryptEntry);
        ASSERT_EQ(recorder_.boxes.size(), 1u);
        EXPECT_EQ(recorder_.boxes[0].icon, MessageIcon::Stop);
        EXPECT_NE(LastBox().find(row.message), std::string::npos) << LastBox();
        EXPECT_EQ(window.Memo1->Text(), row.base);
        EXPECT_EQ(window.Memo3->Text(), "vorher");
        EXPECT_EQ(FileText(Path(row.pad)), padBefore);
    }
}

// Stands in for the help display while it lives. The constructor installs it and keeps the
// presenter that SetHelpPresenter returns; the destructor puts that one back. Two of these must
// therefore end in the reverse order of their creation. Show only counts the call and keeps the
// last title and text, so no window opens.
class HelpRecorder : public HelpPresenter {
  public:
    HelpRecorder() : previous_(SetHelpPresenter(this)) {}
    ~HelpRecorder() override { SetHelpPresenter(previous_); }
    void Show(QWidget*, const QString& title, const QString& html) override {
        ++shown;
        lastTitle = title;
        lastHtml = html;
    }
    int shown = 0;
    QString lastTitle;
    QString lastHtml;

  private:
    HelpPresenter* previous_;
};

TEST_F(MessageCommands, F1ShowsTheHelpFromAnyControl) {
    // Declared before the window, so it is destroyed after it and stays installed for the window's
    // whole life.
    HelpRecorder help;
    TForm1 window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    for (QWidget* control : std::initializer_list<QWidget*>{window.Memo1, window.Memo3}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
    }
    // One F1 on each of the two controls. A key handled twice on its way up to the form would make
    // this larger.
    EXPECT_EQ(help.shown, 2);
    EXPECT_EQ(help.lastTitle.toStdString(), HelpTitle());
    for (const char* part : {"Umwandlungstafel", "Nachricht verschlüsseln",
                             "Nachricht entschlüsseln", "Blockpaar", "Ausfertigung"}) {
        EXPECT_TRUE(help.lastHtml.contains(QString::fromUtf8(part))) << part;
    }
}

TEST_F(MessageCommands, TheHelpWindowShowsTheHelpAndComesBackRaisedOnTheNextF1) {
    TForm1 window;
    window.show();
    // No HelpRecorder is installed in this test, so the call reaches the real dialog, which is
    // then found among the window's children by its object name.
    ShowHelp(window);
    auto* dialog = window.findChild<QDialog*>(QStringLiteral("Hilfe"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), HelpTitle());
    auto* text = dialog->findChild<QTextBrowser*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8("Das Blockpaar")));
    dialog->close();
    // No event loop runs here, so a deletion that closing put off would still be pending; this
    // carries it out. From here on the old dialog and text pointers may be dangling, which is why
    // the dialog is looked up anew below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShowHelp(window);
    // Exactly one dialog may exist, whether the closed one was shown again or a new one was made.
    EXPECT_EQ(window.findChildren<QDialog*>(QStringLiteral("Hilfe")).size(), 1);
    EXPECT_TRUE(window.findChild<QDialog*>(QStringLiteral("Hilfe"))->isVisible());
}

}  // namespace
