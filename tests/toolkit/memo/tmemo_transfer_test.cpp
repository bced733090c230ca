// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream box's ways in and out beside keys and the clipboard: files (load, save and their
// failures), dropped text and files, a dragged selection, the triple click.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_transfer.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address-space test further down is skipped when this is true, because the sanitizer's own
// reservations would count against the limit that test sets.
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Gives the 128 bytes 0x80 to 0xFF in order. The counter is an int because a char could not reach
// 256 to end the loop.
std::string AllHighBytes() {
    std::string bytes;
    for (int b = 128; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// Reads in binary mode so that line breaks arrive unconverted. A file that cannot be opened yields
// an empty string, the same as an empty file.
std::string FileBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const QString& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the caller's next line opens it. An existing file is truncated first.
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// ---- The box --------------------------------------------------------------------------------

class MemoTransferTest : public testing::Test {
  protected:
    // A fatal failure here keeps the test body from running. The window has to be active and
    // focused before the typing below, as the key events are meant for the focused box.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        memo_.resize(300, 120);
        memo_.show();
        memo_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&memo_));
        memo_.setFocus();
        // A box with a history: the text, a selection and an edit to undo.
        memo_.SetText("12345");
        // The caret goes to the end so that the typed digits are appended: "12345" becomes
        // "1234567". The selection made afterwards has its anchor at 1 and its caret at 3 and
        // covers "23".
        memo_.Select(5, 5);
        QTest::keyClicks(&memo_, QStringLiteral("67"));
        memo_.Select(1, 3);
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // The box as it was before: text, selection, and what Undo brings back.
    void ExpectUnchanged() {
        // Call this last, since it uses up the undo step it checks. A test that changed the box
        // must first undo its own change. The two typed digits count as one step, so a single Undo
        // leads from "1234567" back to "12345", and nothing may be left to undo after that.
        EXPECT_EQ(memo_.Text(), "1234567");
        EXPECT_EQ(memo_.AnchorPos(), 1);
        EXPECT_EQ(memo_.CaretPos(), 3);
        memo_.Undo();
        EXPECT_EQ(memo_.Text(), "12345");
        EXPECT_FALSE(memo_.CanUndo());
    }

    // Members are destroyed in reverse order, so the box goes first, then the stubs for dialogs
    // and messages that it may call, and last the folder, which is deleted from disk with its
    // files.
    QTemporaryDir dir_;
    MessageRecorder recorder_;
    // Stands in for the file dialogs and the drag: tests set the name it returns or the function
    // that plays the drop, and read how often each was asked for.
    MemoDialogStub dialogs_;
    TMemo memo_;
};

TEST_F(MemoTransferTest, SavedTextsLoadBackAsTheyWere) {
    // A long text of odd length, so its end does not fall on an even block boundary. Stepping by 7
    // modulo 10 gives the repeating run 0741852963, in which a lost or swapped block would show
    // up.
    std::string digits;
    for (int i = 0; i < 1'000'003; ++i) {
        digits += static_cast<char>('0' + (i * 7) % 10);
    }
    // Besides the long text: umlauts around a line break, the whole upper half of the byte range,
    // and an empty line followed by a break at the very end.
    const std::string texts[] = {digits, "\xE4\xF6\xFC\xDF\r\n\xC4\xD6\xDC", AllHighBytes(),
                                 "1\r\n\r\n2\r\n", ""};
    for (const std::string& text : texts) {
        // Saving from a second box means the loaded text can only have come through the file. The
        // rounds share one path, so from the second on the save also replaces an existing file.
        TMemo other;
        other.SetText(text);
        other.SaveToFile(Path("round"));
        memo_.LoadFromFile(Path("round"));
        EXPECT_EQ(memo_.Text(), text);
    }
    EXPECT_TRUE(recorder_.boxes.empty());
}

TEST_F(MemoTransferTest, SavingWritesUtf8AndLineBreaksAsTheyStand) {
    // The box holds one byte per character, in Windows-1252: 0xE4 is ä and becomes C3 A4, 0x80 is
    // the euro sign and becomes E2 82 AC. The lone line feed must stay alone; saving does not
    // complete it to a CR LF pair.
    memo_.SetText("\xE4\x80\r\n1\n");
    memo_.SaveToFile(Path("out"));
    EXPECT_EQ(FileBytes(Path("out")), "\xC3\xA4\xE2\x82\xAC\r\n1\n");
}

TEST_F(MemoTransferTest, LoadingIsOneUndoStepWithTheCaretAtTheStart) {
    // Loading, unlike saving, does normalise breaks: the three bytes "9\n8" become the four
    // characters "9\r\n8" in the box.
    WriteBytes(Path("in"), "9\n8");
    dialogs_.openName = Path("in");
    QTest::keyClick(&memo_, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs_.opens, 1);
    EXPECT_EQ(memo_.Text(), "9\r\n8");
    EXPECT_EQ(memo_.CaretPos(), 0);
    EXPECT_EQ(memo_.SelLength(), 0);
    // One undo must take back the whole load together with the earlier selection. The typing from
    // the set-up is then still there to undo, which the final check relies on.
    QTest::keyClick(&memo_, Qt::Key_Z, Qt::ControlModifier);
    ExpectUnchanged();
}

TEST_F(MemoTransferTest, CancelledDialogsChangeNothing) {
    // Neither openName nor saveName is set, which the dialog stub treats as the user cancelling.
    // Each dialog must still have been asked for once.
    QTest::keyClick(&memo_, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&memo_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs_.opens, 1);
    EXPECT_EQ(dialogs_.saves, 1);
    EXPECT_TRUE(recorder_.boxes.empty());
    ExpectUnchanged();
}

TEST_F(MemoTransferTest, ADisabledBoxLoadsNothing) {
    // The name and the file are both in place, so the load would succeed if the box were enabled.
    // That no dialog was opened shows the command stops before asking for a name.
    dialogs_.openName = Path("in");
    WriteBytes(Path("in"), "9");
    memo_.setEnabled(false);
    memo_.LoadFileCommand();
    EXPECT_EQ(dialogs_.opens, 0);
    // Created without a parent, the menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(memo_.CreateContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QStringLiteral("Aus Datei"))) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
    memo_.setEnabled(true);
    ExpectUnchanged();
}

// Paths that fail for every user, root included.
TEST_F(MemoTransferTest, ALoadThatFailsShowsWhyAndLeavesTheBoxAsItWas) {
    WriteBytes(Path("plain"), "1");
    struct Case {
        QString path;
        const char* reason;
    };
    // The first three cases fail because of what the path leads to. The last one can be opened and
    // fails only when it is read, so it covers an error after a successful open.
    const Case cases[] = {
        {Path("missing"), "Datei oder Ordner nicht gefunden"},
        {Path("plain") + QStringLiteral("/below"), "Ein Teil des Pfades ist kein Ordner"},
        {dir_.path(), "Das ist ein Ordner"},
        {QStringLiteral("/proc/self/mem"), "Ein-/Ausgabefehler"},  // unreadable at offset 0
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count of exactly one box below refers to this load
        // alone.
        recorder_.boxes.clear();
        dialogs_.openName = c.path;
        memo_.LoadFileCommand();
        ASSERT_EQ(recorder_.boxes.size(), 1u) << c.path.toStdString();
        const MessageBox& box = recorder_.boxes[0];
        EXPECT_EQ(box.icon, MessageIcon::Stop);
        // The message is in Windows-1252 like the box's text: \x84 and \x93 are the German opening
        // and closing quotation marks.
        EXPECT_EQ(box.text, "Die Datei \x84" + c.path.toStdString() +
                                "\x93 kann nicht geladen werden: " + c.reason + ".");
        EXPECT_EQ(memo_.Text(), "1234567");
        EXPECT_EQ(memo_.CaretPos(), 3);
    }
    ExpectUnchanged();
}

// The expected message for a load refused for lack of memory, in Windows-1252: \xDF is ß and \xFC
// is ü.
std::string TooLargeText(const QString& path) {
    return "Die Datei \x84" + path.toStdString() +
           "\x93 kann nicht geladen werden: Sie ist zu gro\xDF f\xFCr den freien Arbeitsspeicher.";
}

// Restores the machine's memory figure at the end of a test that set its own.
struct MemoryBudget {
    // An empty optional leaves the machine's own figure in force. The destructor goes back to that
    // figure, not to the one set before, so an inner guard would also end an outer one. Copying is
    // ruled out because a copy's end would reset the figure while the first guard still lives.
    explicit MemoryBudget(std::optional<std::uint64_t> bytes) { SetLoadMemoryBudget(bytes); }
    ~MemoryBudget() { SetLoadMemoryBudget(std::nullopt); }
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;
};

// A regular file is measured before it is read, a device as it is read; the other boxes and
// this one stay as they were.
TEST_F(MemoTransferTest, AFileTooLargeForTheFreeMemorySaysSoNamingItAndChangesNoBox) {
    // A second box with a text of its own, to show that a refused load touches no other box
    // either.
    TMemo other;
    other.SetText("98765");
    WriteBytes(Path("thousand"), std::string(1000, '5'));
    // A sparse terabyte: no disk space, no memory for it, under the machine's own figure.
    {
        QFile huge(Path("huge"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 2^40 bytes. The shift is done in 64 bits because an int cannot be shifted that far.
        ASSERT_TRUE(huge.resize(std::int64_t{1} << 40));
    }
    struct Case {
        QString path;
        std::optional<std::uint64_t> budget;
    };
    // The second budget is one byte short of what 1000 file bytes need; the block after the loop
    // grants exactly the full amount and expects success, which pins the limit from both sides.
    // /dev/zero has no size to measure and never ends, so only counting during the read can stop
    // it, here under a budget of 3 MiB.
    const Case cases[] = {
        {Path("huge"), std::nullopt},
        {Path("thousand"), 1000 * kLoadBytesPerFileByte - 1},
        {QStringLiteral("/dev/zero"), std::uint64_t{3} << 20},
    };
    for (const Case& c : cases) {
        recorder_.boxes.clear();
        // Lives for one round, so the next case starts from the machine's figure again.
        const MemoryBudget budget(c.budget);
        dialogs_.openName = c.path;
        memo_.LoadFileCommand();
        ASSERT_EQ(recorder_.boxes.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(recorder_.boxes[0].text, TooLargeText(c.path));
        EXPECT_EQ(memo_.Text(), "1234567");
    }
    EXPECT_EQ(other.Text(), "98765");
    {
        const MemoryBudget budget(1000 * kLoadBytesPerFileByte);
        memo_.LoadFromFile(Path("thousand"));
        EXPECT_EQ(memo_.Text(), std::string(1000, '5'));
        // Takes back the one load that succeeded, so the final check finds the box as the set-up
        // left it.
        memo_.Undo();
    }
    ExpectUnchanged();
}

TEST(LoadMemoryBudget, StaysWithinTheAddressSpaceLimit) {
    if (kUnderAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    }
    // The limit is lowered in a child process, as it would otherwise hamper the remaining tests in
    // this one. The child leaves through _exit, which skips the exit handlers and the test
    // framework it shares with its parent, and reports by exit code only.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::uint64_t pages = 0;
        // The first number in statm is the total size of the address space in pages. With 50,000
        // pages of 4096 bytes, 204,800,000 bytes are in use.
        std::ifstream("/proc/self/statm") >> pages;
        const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Leaves 256 MiB (268,435,456 bytes) above what is already mapped. The budget must then be
        // above zero and no larger than this remainder, however much memory the machine has free.
        limit.rlim_cur = used + (std::uint64_t{256} << 20);
        setrlimit(RLIMIT_AS, &limit);
        const std::uint64_t budget = LoadMemoryBudget();
        _exit(budget > 0 && budget <= (std::uint64_t{256} << 20) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED is checked first because the exit code means something only if the child ended by
    // itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- Loads that take a while ----------------------------------------------------------------

class MemoSlowLoadTest : public MemoTransferTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, as it checks the folder in which the pipe is created.
        // Opening a pipe for reading waits until a writer opens it too, so a load from it stays
        // pending for as long as the test wants.
        MemoTransferTest::SetUp();
        ASSERT_EQ(mkfifo(Path("fifo").toLocal8Bit().constData(), 0600), 0);
        dialogs_.openName = Path("fifo");
    }

    // Replaces the progress display: it counts shows and hides, sets the delay before showing and
    // can cancel the load as the user would.
    MemoProgressStub progress_;
};

// A pipe no program writes to: the window's event loop runs on (a timer fires) until the load is
// cancelled, before its progress is shown or after.
TEST_F(MemoSlowLoadTest, APipeWithoutAWriterWaitsWithTheWindowAliveUntilCancelled) {
    for (const bool shown : {false, true}) {
        // Ten minutes of delay keep the progress from appearing before the cancel, which comes
        // after about 30 ms; a delay of zero shows it at once.
        progress_.delay = std::chrono::milliseconds(shown ? 0 : 600'000);
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Compared for equality, so the cancel happens once although the timer may go on
            // firing. The third tick shows that the event loop runs repeatedly during the load,
            // not just once.
            if (++ticks == 3) {
                if (shown) {
                    ASSERT_EQ(progress_.shows, 1);
                    progress_.Cancel();
                } else {
                    CancelFileLoad();
                }
            }
        });
        timer.start(10);
        // Returns only after the timer has cancelled the load; the variables the lambda holds by
        // reference are therefore still alive on each tick during it.
        memo_.LoadFileCommand();
        EXPECT_GE(ticks, 3);
        EXPECT_EQ(progress_.shows, shown ? 1 : 0);
        // A progress that was shown must also be hidden again, and one that was never shown must
        // not be hidden.
        EXPECT_EQ(progress_.hides, progress_.shows);
        progress_.shows = progress_.hides = 0;
        EXPECT_TRUE(recorder_.boxes.empty());
        EXPECT_EQ(memo_.Text(), "1234567");
    }
    ExpectUnchanged();
}

// The bytes read so far are shown, and a cancel while reading or after the last byte was read
// (before the text is set) leaves the box as it was. Each round has a pipe of its own: the
// reader a cancel left behind may still be waiting on the one before, and would take bytes
// meant for the next round.
TEST_F(MemoSlowLoadTest, ACancelWhileReadingOrAfterItLeavesTheBoxAsItWas) {
    // Without a delay the progress is up from the start, so its update callback sees the byte
    // counts this test steers by.
    progress_.delay = std::chrono::milliseconds(0);
    const std::string mebibyte(1 << 20, '3');
    for (const bool allRead : {false, true}) {
        const QString fifo = Path(allRead ? "fifo-all-read" : "fifo-while-reading");
        ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        dialogs_.openName = fifo;
        // A writer that sends a mebibyte and keeps the pipe open until released.
        std::atomic<bool> release{false};
        // Opening the pipe for writing waits for a reader, and a mebibyte is more than a pipe
        // holds by default. Both would block the thread that runs the load, so the writer has its
        // own.
        std::thread writer([&] {
            const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
            ASSERT_GE(fd, 0);
            // A write to a pipe may take only part of the data, so the loop continues from what
            // was accepted.
            for (std::size_t done = 0; done < mebibyte.size();) {
                const ssize_t wrote = ::write(fd, mebibyte.data() + done, mebibyte.size() - done);
                ASSERT_GT(wrote, 0);
                done += static_cast<std::size_t>(wrote);
            }
            // Closing the pipe would tell the reader that the data has ended. Holding it open
            // keeps the load in its reading state after the last byte has arrived.
            while (!release.load()) {
                QTest::qSleep(1);
            }
            ::close(fd);
        });
        // Acts only when the full 1,048,576 bytes are reported. In the first round it cancels
        // while the pipe is still open. In the second it lets the writer close the pipe and waits
        // 50 ms for the end to be noticed, so that the cancel falls between the last read and the
        // setting of the text.
        progress_.onUpdate = [&](std::uint64_t bytes, const std::function<void()>& cancel) {
            if (bytes == mebibyte.size()) {
                if (allRead) {
                    release.store(true);
                    writer.join();  // the pipe's end is written: the read ends
                    QTest::qWait(50);
                }
                cancel();
            }
        };
        memo_.LoadFileCommand();
        // In the first round nothing has released the writer yet, and joining it would never
        // return. In the second the callback has normally joined it already, hence the joinable
        // check.
        release.store(true);
        if (writer.joinable()) {
            writer.join();
        }
        EXPECT_EQ(progress_.lastBytes, mebibyte.size());
        EXPECT_TRUE(recorder_.boxes.empty());
        EXPECT_EQ(memo_.Text(), "1234567");
    }
    // The count is written the German way, with dots between the thousands.
    EXPECT_EQ(BytesReadText(mebibyte.size()), QStringLiteral("1.048.576 Bytes gelesen"));
    ExpectUnchanged();
}

TEST_F(MemoTransferTest, ASaveThatFailsShowsWhyAndLeavesTheBoxAsItWas) {
    WriteBytes(Path("plain"), "1");
    struct Case {
        QString path;
        const char* reason;  // nullptr: any
    };
    // /dev/full opens like a normal file and refuses the data with a full-disk error, so it covers
    // a failure during writing. For /proc/version only the start of the message is fixed, not the
    // reason.
    const Case cases[] = {
        {Path("missing/out"), "Datei oder Ordner nicht gefunden"},
        {Path("plain") + QStringLiteral("/out"), "Ein Teil des Pfades ist kein Ordner"},
        {dir_.path(), "Das ist ein Ordner"},
        {QStringLiteral("/dev/full"), "Kein Platz mehr auf dem Datentr\xE4ger"},
        {QStringLiteral("/proc/version"), nullptr},  // no one may write there
    };
    for (const Case& c : cases) {
        recorder_.boxes.clear();
        dialogs_.saveName = c.path;
        QTest::keyClick(&memo_, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(recorder_.boxes.size(), 1u) << c.path.toStdString();
        const std::string prefix =
            "Die Datei \x84" + c.path.toStdString() + "\x93 kann nicht gespeichert werden: ";
        EXPECT_EQ(recorder_.boxes[0].text.substr(0, prefix.size()), prefix);
        if (c.reason != nullptr) {
            EXPECT_EQ(recorder_.boxes[0].text, prefix + c.reason + ".");
        }
    }
    // One case used this file as if it were a folder; its content must have survived that.
    EXPECT_EQ(FileBytes(Path("plain")), "1");
    ExpectUnchanged();
}

// Saving writes a new file beside the old one: a folder that takes no new file is the reason,
// even where the file itself may be written. Run as a user without rights over the folder.
TEST_F(MemoTransferTest, ASaveIntoAFolderThatTakesNoNewFileNamesTheFolder) {
    const QString folder = Path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/writable");
    WriteBytes(path, "old");
    // A QTemporaryDir is open to its owner only. Without this the child's user could not even
    // reach the inner folder, and the save would fail for another reason than the one tested.
    ASSERT_EQ(chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0666), 0);
    // Read and search stay allowed but no entry may be created, while the file inside is writable
    // by anyone.
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Permissions do not hold root back, and rights once given up cannot be regained, so a child
    // process gives them up. It has its own copy of memory and must send its result back through
    // the pipe.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string message = "saved";
        // The group is changed first, because after setuid the process would no longer have the
        // right to change it. Exit code 2 means the change of user failed, 3 that the message
        // could not be sent in full.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        try {
            WriteTextFile(path, "new", "");
        } catch (const MemoFileError& error) {
            message = error.what();
        }
        const ssize_t written = write(out[1], message.data(), message.size());
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 3);
    }
    // The parent's own copy of the write end has to be closed, or the read loop below would never
    // see the end of the data.
    close(out[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission is given back before the result is checked, so the temporary folder can be
    // emptied and deleted even if the next assertion fails.
    chmod(folder.toLocal8Bit().constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The reason names the folder, not the file, and ends with the system's text for a denied
    // access.
    EXPECT_EQ(message, "Die Datei \x84" + path.toStdString() +
                           "\x93 kann nicht gespeichert werden: Der Ordner \x84" +
                           folder.toStdString() + "\x93 nimmt keine neue Datei auf (" +
                           SystemReason(EACCES) + ")");
    EXPECT_EQ(FileBytes(path), "old");
}

// A disk that fills up on the way, as the file size limit makes it for this process.
TEST_F(MemoTransferTest, ASaveThatFailsOnTheWayLeavesTheEarlierFileUntouched) {
    WriteBytes(Path("kept"), "earlier");
    memo_.SetText(std::string(1 << 20, '7'));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error instead, so this has to come before the save.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 65,536 bytes, against a text of 1,048,576, so the save breaks off part of the way. Only the
    // soft limit is lowered; the hard one stays, so the old value can be set again.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // SaveToFile throws and leaves the reporting to its caller, unlike the save by key, which
    // shows a message box.
    EXPECT_THROW(memo_.SaveToFile(Path("kept")), MemoFileError);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(FileBytes(Path("kept")), "earlier");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept")})
        << "no temporary file is left behind";
}

// ---- Drag and drop --------------------------------------------------------------------------

Qt::DropAction Drop(TMemo& target, QPoint at, const QMimeData& data, Qt::DropActions actions) {
    // Sends enter, move and drop to the viewport in the order a real drag does. sendEvent returns
    // only once the event is handled, so events on the stack are enough.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &move);
    // A target that refuses the move gets no drop at all, as in a real drag.
    if (!move.isAccepted()) {
        return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QPoint Between(const TMemo& memo, std::int64_t pos) {
    // One pixel right of the character's left edge and two below its top, near enough to that edge
    // to be taken as the position before the character.
    return memo.CharacterRect(pos).topLeft() + QPoint(1, 2);
}

TEST_F(MemoTransferTest, DroppedTextGoesInWhereItIsDroppedAsAPaste) {
    QMimeData data;
    data.setText(QString::fromUtf8("ä\nb"));
    // Position 2 lies inside the selected "23", which must not be replaced. The text goes in as
    // four bytes, E4, CR, LF and b, so the caret ends at 2 + 4 = 6.
    EXPECT_EQ(Drop(memo_, Between(memo_, 2), data, Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(memo_.Text(), "12\xE4\r\nb34567");
    EXPECT_EQ(memo_.CaretPos(), 6);
    memo_.Undo();
    EXPECT_EQ(memo_.Text(), "1234567");
}

TEST_F(MemoTransferTest, ADroppedFileIsLoaded) {
    WriteBytes(Path("dropped"), "\xC3\xBC\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("dropped"))});
    // The drop position has no effect for a file: its content replaces the whole text, converted
    // from UTF-8 and with the line feed completed to CR LF, just as a load does.
    EXPECT_EQ(Drop(memo_, Between(memo_, 2), data, Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(memo_.Text(), "\xFC\r\n");
    memo_.Undo();
    ExpectUnchanged();
}

TEST_F(MemoTransferTest, ADisabledBoxTakesNoDrop) {
    QMimeData data;
    data.setText(QStringLiteral("9"));
    memo_.setEnabled(false);
    EXPECT_EQ(Drop(memo_, Between(memo_, 2), data, Qt::CopyAction), Qt::IgnoreAction);
    memo_.setEnabled(true);
    ExpectUnchanged();
}

// Presses in the selection and moves the mouse away, which starts a drag of it.
void DragSelection(TMemo& source) {
    // Five pixels into the first selected character, so the press is on the selection. The 30
    // pixels down that follow exceed the distance Qt wants before a press counts as a drag.
    const QPoint press = Between(source, source.SelStart()) + QPoint(4, 0);
    QTest::mousePress(source.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(source.viewport(), press + QPoint(0, 30));
    QTest::mouseRelease(source.viewport(), Qt::LeftButton, {}, press + QPoint(0, 30));
}

TEST_F(MemoTransferTest, DraggingTheSelectionMovesItWithinTheBoxAsOneUndoStep) {
    memo_.SetText("12345 6789");
    memo_.Select(0, 5);
    // Runs in place of the system's drag while the mouse move is being handled, and returns the
    // action the target chose.
    dialogs_.onDrag = [this](QWidget* source, const QMimeData& data) {
        EXPECT_EQ(source, &memo_);
        EXPECT_EQ(data.text(), QStringLiteral("12345"));
        return Drop(memo_, Between(memo_, 8), data, Qt::CopyAction | Qt::MoveAction);
    };
    DragSelection(memo_);
    EXPECT_EQ(dialogs_.drags, 1);
    // The drop position counts in the text before the move. Removing "12345" from the front leaves
    // " 6789" and shifts position 8 to 3, so the digits land after " 67" and give " 671234589".
    EXPECT_EQ(memo_.Text(), " 671234589");
    EXPECT_EQ(memo_.SelText(), "12345");
    memo_.Undo();
    EXPECT_EQ(memo_.Text(), "12345 6789");
    EXPECT_EQ(memo_.SelText(), "12345");

    // Backwards, and onto itself (nothing).
    memo_.Select(6, 8);
    dialogs_.onDrag = [this](QWidget*, const QMimeData& data) {
        return Drop(memo_, Between(memo_, 1), data, Qt::CopyAction | Qt::MoveAction);
    };
    DragSelection(memo_);
    // Here the drop lies before the selection, so nothing shifts: "67" goes in after the "1". The
    // next drag drops inside the moved "67" itself and must change nothing.
    EXPECT_EQ(memo_.Text(), "1672345 89");
    memo_.Select(1, 3);
    dialogs_.onDrag = [this](QWidget*, const QMimeData& data) {
        return Drop(memo_, Between(memo_, 2), data, Qt::CopyAction | Qt::MoveAction);
    };
    DragSelection(memo_);
    EXPECT_EQ(memo_.Text(), "1672345 89");
}

// A box that holds a secret (the key box) marks what it gives away for password managers; the
// other boxes give the plain text.
TEST_F(MemoTransferTest, ADragFromASecretBoxCarriesTheSecretHint) {
    memo_.SetText("12345 6789");
    for (const bool secret : {false, true}) {
        // Changing a copy of the current options leaves the others as they are.
        MemoOptions options = memo_.Options();
        options.secret = secret;
        memo_.SetOptions(options);
        memo_.Select(0, 5);
        QByteArray hint;
        dialogs_.onDrag = [&hint](QWidget*, const QMimeData& data) {
            // For a format the data does not carry this is an empty array, which is what the box
            // without a secret must give. Refusing the drop keeps the text in place for the second
            // round.
            hint = data.data(QStringLiteral("x-kde-passwordManagerHint"));
            return Qt::IgnoreAction;
        };
        DragSelection(memo_);
        EXPECT_EQ(hint, secret ? QByteArray("secret") : QByteArray()) << secret;
    }
}

TEST_F(MemoTransferTest, DraggingTheSelectionToAnotherBoxCopiesIt) {
    TMemo other;
    // The second box needs a size and has to be shown so that its characters have positions to
    // drop on.
    other.resize(300, 120);
    other.show();
    other.SetText("ab");
    memo_.Select(1, 3);
    dialogs_.onDrag = [&other](QWidget*, const QMimeData& data) {
        // Both copy and move are offered, so it is the boxes that settle on a copy: "23" arrives
        // between a and b, and the source keeps its text, selection and undo step.
        return Drop(other, Between(other, 1), data, Qt::CopyAction | Qt::MoveAction);
    };
    DragSelection(memo_);
    EXPECT_EQ(other.Text(), "a23b");
    other.Undo();
    EXPECT_EQ(other.Text(), "ab");
    ExpectUnchanged();
}

TEST_F(MemoTransferTest, AClickInTheSelectionWithoutADragPutsTheCaretThere) {
    memo_.Select(0, 5);
    // The press alone cannot tell a click from the start of a drag. Released without a move, it
    // must start no drag and give up the selection for a caret at the clicked place.
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {}, Between(memo_, 2));
    EXPECT_EQ(dialogs_.drags, 0);
    EXPECT_EQ(memo_.SelLength(), 0);
    EXPECT_EQ(memo_.CaretPos(), 2);
}

TEST_F(MemoTransferTest, ATripleClickSelectsTheRow) {
    // Wrapped rows of the box's width, the first line ending in a line break.
    memo_.SetText("12 34\r\n" + std::string(200, '5'));
    const QPoint at = Between(memo_, 1);
    QTest::mouseDClick(memo_.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(memo_.SelText(), "12");
    // A further press at the same point right after a double click counts as the third click. It
    // widens the selection from the word "12" to the whole row, its line break included.
    QTest::mousePress(memo_.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(memo_.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(memo_.SelText(), "12 34\r\n");
    // The first line takes up 7 characters, five visible ones and CR LF, so the second row starts
    // at 7 and position 8 lies within it.
    const QPoint second = Between(memo_, 8);
    QTest::mouseDClick(memo_.viewport(), Qt::LeftButton, {}, second);
    QTest::mousePress(memo_.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(memo_.SelStart(), 7);
    // The 200 fives are one line wrapped over several rows. Only the clicked row of Columns()
    // characters is selected, not the whole line.
    EXPECT_EQ(memo_.SelLength(), memo_.Columns());
}

}  // namespace
