// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream box driven as a user drives it: keys, mouse, clipboard, context menu, input methods
// and screen readers.

#include "toolkit/memo/tmemo.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo_transfer.h"

namespace {

// Allocations this big fail on demand, so that the box can be run out of memory at each of them
// in turn; the small ones of Qt and the test go on.
constexpr std::size_t kLargeAllocation = 64 * 1024;
// Shared by the replaced operator new forms below, whichever thread allocates, hence atomic. It
// counts down to 0 and stays there, so after the first failure later large allocations fail as
// well, until the limit is lifted.
std::atomic<long> largeAllocationsLeft{-1};  // -1: no limit

}  // namespace

namespace {

// Called before memory is taken, so a refusal leaves nothing to release. Sizes under 64 KiB pass
// without touching the counter. With a limit of 2, two large allocations pass and the third
// throws.
void TakeLargeAllocation(std::size_t size) {
    if (size >= kLargeAllocation) {
        long left = largeAllocationsLeft.load();
        // A failed exchange reloads the current value into left, so the loop tries again with it.
        // A successful one leaves left at the value from before the decrement: a count of 1
        // becomes 0 in the counter while left is still 1, and this allocation passes the check
        // below.
        while (left > 0 && !largeAllocationsLeft.compare_exchange_weak(left, left - 1)) {
        }
        if (left == 0) {
            throw std::bad_alloc();
        }
    }
}

}  // namespace

// Replaces the allocation function of the whole program. The standard array form calls this one
// unless it is replaced itself, so the buffers of std::string and std::vector are counted here
// too.
void* operator new(std::size_t size) {
    TakeLargeAllocation(size);
    // malloc may answer a request for 0 bytes with null, which would look like running out of
    // memory, so one byte is asked for instead.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// The aligned form too: the file's bytes are read into an aligned buffer.
void* operator new(std::size_t size, std::align_val_t alignment) {
    TakeLargeAllocation(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment. With an alignment of 64, 100
    // bytes become 128, 64 become 128 and 0 become 64.
    const std::size_t rounded = (size + align) / align * align;  // never 0, a multiple
    if (void* memory = std::aligned_alloc(align, rounded)) {
        return memory;
    }
    throw std::bad_alloc();
}

// free takes back what malloc and aligned_alloc gave, so the four delete forms here do the same.
// They have to be replaced together with operator new, or memory from malloc would go to a
// different deallocator.
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// AddressSanitizer's run-time defines the array forms of operator new itself, so under it the
// limit does not reach the box's buffers and the tests that rely on it are skipped.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocationsCanBeLimited = false;
#else
constexpr bool kAllocationsCanBeLimited = true;
#endif
// A macro and not a function, because GTEST_SKIP returns from the function it stands in: in a
// helper it would leave the helper and the test would run on.
#define SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED()                                              \
    if (!kAllocationsCanBeLimited) {                                                          \
        GTEST_SKIP() << "AddressSanitizer's operator new[] cannot be made to fail on demand"; \
    }

// Lets `left` large allocations through while it lives.
class LargeAllocationLimit {
  public:
    // A limit of 0 makes the first large allocation fail. The destructor goes back to "no limit"
    // and not to the value before, so two of these must not be nested. It also runs while an
    // exception unwinds, so a catch block behind it has memory again.
    explicit LargeAllocationLimit(long left) { largeAllocationsLeft = left; }
    ~LargeAllocationLimit() { largeAllocationsLeft = -1; }
    LargeAllocationLimit(const LargeAllocationLimit&) = delete;
    LargeAllocationLimit& operator=(const LargeAllocationLimit&) = delete;
};

// The font and colours the window gives its boxes.
void DressLikeTheWindow(TMemo& memo) {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(19);
    font.setBold(true);
    memo.setFont(font);
    QPalette palette = memo.palette();
    // PaintsWithThePaletteAndTheFont looks for exactly these colours in the image: this one as
    // 0x000080, the text's as 0xFFFF00.
    palette.setColor(QPalette::Base, QColor(0, 0, 128));
    palette.setColor(QPalette::Text, QColor(255, 255, 0));
    memo.setPalette(palette);
}

// Types text as key presses, each character with its own text.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters are those of the capitals, so 'a' is sent as Key_A with
        // the text "a". Other characters have no key here and arrive through their text alone.
        const auto key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Keys as "'typed text', Shift+Left, Ctrl+Z": quoted text is typed, other names are pressed.
void Press(QWidget* widget, const char* keys) {
    // Splitting comes before quotes are looked at, so quoted text cannot contain a comma followed
    // by a blank.
    for (const QString& token :
         QString::fromUtf8(keys).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1Char('\''))) {
            // Drops the two quotes: "'ab'" has 4 characters, and mid(1, 2) is "ab".
            Type(widget, token.mid(1, token.size() - 2));
            continue;
        }
        // Portable names do not depend on the language the tests run in.
        const QKeySequence sequence = QKeySequence::fromString(token, QKeySequence::PortableText);
        // A failed assertion leaves this function alone: the remaining keys are not pressed, but
        // the calling test goes on and is reported as failed.
        ASSERT_EQ(sequence.count(), 1) << token.toStdString();
        QTest::keyClick(widget, sequence[0].key(), sequence[0].keyboardModifiers());
    }
}

// Gives each test a box of its own that is visible, active and focused, as key handling, focus and
// popups depend on a real window.
class MemoTest : public testing::Test {
  protected:
    void SetUp() override {
        // The clipboard outlives a test. Text left by an earlier one would enable the paste entry
        // that the context menu test expects to be off at first.
        QGuiApplication::clipboard()->clear();
        DressLikeTheWindow(memo_);
        memo_.setObjectName(QStringLiteral("Memo1"));
        memo_.resize(433, 161);
        memo_.show();
        memo_.activateWindow();
        // Activation is asynchronous on most platforms, and a widget has the keyboard focus only
        // in an active window, so this is waited for before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&memo_));
        memo_.setFocus();
    }

    // Makes the box exactly `columns` wide.
    void SetColumns(int columns) {
        // Starts narrow and widens by one pixel at a time, which finds the smallest width with
        // that many columns without knowing the font's metrics or the frame. The box therefore
        // wraps its text at every width on the way.
        int width = 20;
        memo_.resize(width, memo_.height());
        while (memo_.Columns() < columns) {
            memo_.resize(++width, memo_.height());
        }
        // Catches a width that already had more columns at the start or a step that went past the
        // number wanted.
        ASSERT_EQ(memo_.Columns(), columns);
    }

    // The positions count characters of the new text, a CR LF as two, so the text has to be set
    // before the selection.
    void Load(std::string_view text, std::int64_t anchor, std::int64_t caret) {
        memo_.SetText(text);
        memo_.Select(anchor, caret);
    }

    TMemo memo_;
};

// ---- Keys -----------------------------------------------------------------------------------

// The text of a case with its selection marked in it: "|" is the caret, "^" the other end of
// the selection where there is one ("1^234|56": "234" selected, the caret after "4").
struct Marked {
    std::string text;
    // Equal to the caret when nothing is selected. It may lie on either side of it.
    std::int64_t anchor = 0;
    std::int64_t caret = 0;
};

// Takes the marks out and notes where they stood. Positions are the length of the text collected
// so far, so the marks themselves do not count: "1^234|56" gives "123456" with anchor 1 and caret
// 4. A text with a real "|" or "^" cannot be written this way.
Marked Unmark(std::string_view marked) {
    Marked m;
    bool anchorSeen = false;
    for (char c : marked) {
        const auto here = static_cast<std::int64_t>(m.text.size());
        if (c == '|') {
            m.caret = here;
        } else if (c == '^') {
            m.anchor = here;
            anchorSeen = true;
        } else {
            m.text += c;
        }
    }
    // Without "^" the selection is empty: "12|34" gives anchor and caret 2.
    if (!anchorSeen) {
        m.anchor = m.caret;
    }
    return m;
}

// One row of the tables below. The strings end at the first NUL, so texts with NUL bytes are
// tested elsewhere.
struct KeyCase {
    const char* name;
    const char* before;  // marked
    const char* keys;
    const char* after;  // marked
};

// GoogleTest finds this through the argument's namespace and names the case in its report.
// Otherwise it would print the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// The three tables below share one test body through this type.
class MemoKeys : public MemoTest, public testing::WithParamInterface<KeyCase> {};

// At 10 columns, so that "0123456789abcdefghij" is two rows.
TEST_P(MemoKeys, LeaveTextAndSelectionAsExpected) {
    const KeyCase& c = GetParam();
    const Marked before = Unmark(c.before);
    const Marked after = Unmark(c.after);
    SetColumns(10);
    Load(before.text, before.anchor, before.caret);
    Press(&memo_, c.keys);
    EXPECT_EQ(memo_.Text(), after.text);
    // Anchor and caret are compared separately since the direction of a selection matters:
    // "12|34^56" and "12^34|56" select the same text but extend differently with the next
    // Shift+arrow.
    EXPECT_EQ(memo_.AnchorPos(), after.anchor);
    EXPECT_EQ(memo_.CaretPos(), after.caret);
}

// Expected texts are bytes of code page 1252: ä is E4, ß is DF and € is 80, while 日 has no place
// there and becomes "?". In "a\rx|\nb" Backspace removes the x, so that CR and LF meet. The caret
// would then be at 2, between them, and has to move to 1, before the pair.
INSTANTIATE_TEST_SUITE_P(
    Editing, MemoKeys,
    testing::Values(
        KeyCase{"typing inserts at the caret", "12|34", "'ab'", "12ab|34"},
        KeyCase{"typing replaces the selection", "1^234|56", "'x'", "1x|56"},
        KeyCase{"umlauts and the euro sign are one character each", "|", "'äß€'", "\xE4\xDF\x80|"},
        KeyCase{"a character outside the code page becomes ?", "1|", "'日'", "1?|"},
        KeyCase{"Enter inserts CR LF", "1|2", "Return", "1\r\n|2"},
        KeyCase{"keypad Enter inserts CR LF", "1|2", "Enter", "1\r\n|2"},
        KeyCase{"Backspace removes a CR LF as one", "1\r\n|2", "Backspace", "1|2"},
        KeyCase{"Delete removes a CR LF as one", "1|\r\n2", "Del", "1|2"},
        KeyCase{"Backspace removes a lone CR alone", "1\r|2", "Backspace", "1|2"},
        KeyCase{"a line break that a deletion makes keeps the caret out of it", "a\rx|\nb",
                "Backspace", "a|\r\nb"},
        KeyCase{"Backspace at the start does nothing", "|12", "Backspace", "|12"},
        KeyCase{"Delete at the end does nothing", "12|", "Del", "12|"},
        KeyCase{"Backspace removes the selection", "1|234^56", "Backspace", "1|56"},
        KeyCase{"Ctrl+Backspace removes the word before", "12 345|", "Ctrl+Backspace", "12 |"},
        KeyCase{"Ctrl+Delete removes up to the next word", "|12 345", "Ctrl+Del", "|345"},
        KeyCase{"Tab is never typed", "1|2", "Tab, Shift+Tab", "1|2"},
        KeyCase{"Escape does nothing", "^12|", "Esc", "^12|"},
        KeyCase{"Alt with a letter is not typed", "1|2", "Alt+W", "1|2"},
        KeyCase{"Ctrl with a letter is not typed", "1|2", "Ctrl+Q", "1|2"}));

// At 10 columns, position 10 is both the end of the first row and the start of the second. End
// from 3 and Home from 13 both give it, and a character typed there goes between "9" and "a". In
// the case over a short row, the caret starts in column 7, stops after "12" for want of
// characters, and the second Down takes it back to column 7.
INSTANTIATE_TEST_SUITE_P(
    Moving, MemoKeys,
    testing::Values(
        KeyCase{"Right steps over CR LF as one", "1|\r\n2", "Right", "1\r\n|2"},
        KeyCase{"Left steps over CR LF as one", "1\r\n|2", "Left", "1|\r\n2"},
        KeyCase{"Left ends a selection at its start", "12^345|6", "Left", "12|3456"},
        KeyCase{"Right ends a selection at its end", "12|345^6", "Right", "12345|6"},
        KeyCase{"Shift+Left selects", "1234|56", "Shift+Left, Shift+Left", "12|34^56"},
        KeyCase{"Ctrl+Right goes to the next word", "|12 34  56", "Ctrl+Right, Ctrl+Right",
                "12 34  |56"},
        KeyCase{"Ctrl+Left goes to the word start", "12 34  56|", "Ctrl+Left, Ctrl+Left",
                "12 |34  56"},
        KeyCase{"Ctrl+Right at a line end goes to the next line", "12|\r\n34", "Ctrl+Right",
                "12\r\n|34"},
        KeyCase{"Ctrl+Left at a line start goes to the line end before", "12\r\n|34", "Ctrl+Left",
                "12|\r\n34"},
        KeyCase{"Ctrl+Shift+Right selects a word", "|12 34", "Ctrl+Shift+Right", "^12 |34"},
        KeyCase{"Ctrl+Home and Ctrl+End", "1|2\r\n34", "Ctrl+End", "12\r\n34|"},
        KeyCase{"Ctrl+Shift+Home selects to the start", "12\r\n3|4", "Ctrl+Shift+Home",
                "|12\r\n3^4"},
        KeyCase{"Home goes to the start of the row", "0123456789abc|defghij", "Home",
                "0123456789|abcdefghij"},
        KeyCase{"End goes to the end of the row", "012|3456789abcdefghij", "End",
                "0123456789|abcdefghij"},
        KeyCase{"typing at the end of a wrapped row", "012|3456789abcdefghij", "End, 'x'",
                "0123456789x|abcdefghij"},
        KeyCase{"Shift+Home selects to the row start", "0123456789abcde|fghij", "Shift+Home",
                "0123456789|abcde^fghij"},
        KeyCase{"Down keeps the column", "012|3456789abcdefghij", "Down", "0123456789abc|defghij"},
        KeyCase{"Up keeps the column", "0123456789abc|defghij", "Up", "012|3456789abcdefghij"},
        KeyCase{"Up and Down come back to the column over a short row",
                "0123456|789\r\n12\r\n0123456789", "Down, Down", "0123456789\r\n12\r\n0123456|789"},
        KeyCase{"Down on the last row stays", "12|34", "Down", "12|34"},
        KeyCase{"Page Down on a short text goes to its last row", "01|23456789abcdefghij", "PgDown",
                "0123456789ab|cdefghij"},
        KeyCase{"Ctrl+A selects everything", "1|2\r\n3", "Ctrl+A", "^12\r\n3|"}));

// What counts as one step is checked by what a single Ctrl+Z takes back. After '12', Left, '3' the
// text is "132"; the caret move closed the first step, so undo removes the 3 alone and gives
// "1|2". In the case with two steps, the 2 is typed before the 1, and two undos followed by two
// redos must arrive at "2|1" again.
INSTANTIATE_TEST_SUITE_P(
    UndoRedo, MemoKeys,
    testing::Values(
        KeyCase{"typing is one step", "|", "'123', Ctrl+Z", "|"},
        KeyCase{"Enter belongs to the typing", "|", "'12', Return, '3', Ctrl+Z", "|"},
        KeyCase{"a caret move ends the step", "|", "'12', Left, '3', Ctrl+Z", "1|2"},
        KeyCase{"a run of Backspace is one step", "12345|",
                "Backspace, Backspace, Backspace, Ctrl+Z", "12345|"},
        KeyCase{"a run of Delete is one step", "|12345", "Del, Del, Ctrl+Z", "|12345"},
        KeyCase{"undo gives back the selection typed over", "a^bcd|ef", "'xy', Ctrl+Z", "a^bcd|ef"},
        KeyCase{"Ctrl+Y redoes", "|", "'12', Ctrl+Z, Ctrl+Y", "12|"},
        KeyCase{"Ctrl+Shift+Z redoes", "|", "'12', Ctrl+Z, Ctrl+Shift+Z", "12|"},
        KeyCase{"steps are undone and redone in order", "|",
                "'1', Left, '2', Ctrl+Z, Ctrl+Z, Ctrl+Y, Ctrl+Y", "2|1"},
        KeyCase{"an edit forgets what was undone", "|", "'1', Ctrl+Z, '2', Ctrl+Y", "2|"},
        KeyCase{"cut is one step", "1^23|45", "Ctrl+X, Ctrl+Z", "1^23|45"},
        KeyCase{"with nothing to undo, nothing happens", "1|2", "Ctrl+Z, Ctrl+Y", "1|2"}));

// Uses a window with two boxes, since the fixture's box has no neighbour to pass the focus to.
// Qt's focus order follows the order of creation, so Tab leads from first to second. The empty
// texts show that no tab character was typed on the way.
TEST_F(MemoTest, TabMovesTheFocusOn) {
    QWidget window;
    TMemo first(&window);
    TMemo second(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first.setFocus();
    QTest::keyClick(&first, Qt::Key_Tab);
    EXPECT_TRUE(second.hasFocus());
    QTest::keyClick(&second, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(first.hasFocus());
    EXPECT_EQ(first.Text(), "");
    EXPECT_EQ(second.Text(), "");
}

// Escape, Enter and typed letters belong to the box, not to the window's shortcuts or buttons.
TEST_F(MemoTest, KeysItActsOnReachNoShortcutOfTheWindow) {
    // Before a shortcut fires, Qt offers the key to the focused widget as a ShortcutOverride
    // event, and a widget that accepts it gets the key press instead. The counter stays 0 only if
    // the box claims all four keys.
    int fired = 0;
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
                                    QKeySequence(Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_C)}) {
        auto* shortcut = new QShortcut(key, &memo_);
        QObject::connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
    }
    Press(&memo_, "Esc, Return, 'w', Ctrl+C");
    EXPECT_EQ(fired, 0);
    // Return and w have left their text. Escape and Ctrl+C reached the box too but change nothing
    // in it.
    EXPECT_EQ(memo_.Text(), "\r\nw");
}

TEST_F(MemoTest, EscapeIsNotPassedOn) {
    // The events are built and sent by hand so that their accepted flag can be read afterwards. Qt
    // hands an ignored key press on to the parent widget, an accepted one ends here.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&memo_, &escape);
    EXPECT_TRUE(escape.isAccepted());
    QKeyEvent altW(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier, QStringLiteral("w"));
    QApplication::sendEvent(&memo_, &altW);
    EXPECT_FALSE(altW.isAccepted());  // the window's access key
}

TEST_F(MemoTest, ADisabledBoxTakesNoInput) {
    Load("12", 2, 2);
    memo_.setEnabled(false);
    Press(&memo_, "'34', Backspace, Ctrl+A");
    // A click this near the top left corner would move the caret towards the start, and Ctrl+A
    // would have set an anchor and moved nothing else, so the caret at 2 and the unchanged text
    // speak for the click and the typing.
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(memo_.Text(), "12");
    EXPECT_EQ(memo_.CaretPos(), 2);
}

// ---- Text ------------------------------------------------------------------------------------

TEST_F(MemoTest, TextComesBackExactlyAsWritten) {
    // All 256 byte values, NUL included, followed by pairs and lone halves of line breaks: SetText
    // must neither stop at a NUL nor tidy up line breaks. The length is 256 + 6 = 262.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    all += "\r\n\r\r\n\n";
    memo_.SetText(all);
    EXPECT_EQ(memo_.Text(), all);
    EXPECT_EQ(memo_.TextLength(), static_cast<std::int64_t>(all.size()));
}

TEST_F(MemoTest, SetTextStartsAtTheTopWithNothingSelectedAndNoUndo) {
    SetColumns(10);
    memo_.SetText(std::string(1000, '7'));
    Press(&memo_, "Ctrl+End, '8'");
    // Makes sure the box has really scrolled. If it had not, the checks for 0 below would hold
    // without SetText doing anything.
    ASSERT_GT(memo_.TopRow(), 0);
    memo_.SetText("12345");
    EXPECT_EQ(memo_.CaretPos(), 0);
    EXPECT_EQ(memo_.SelLength(), 0);
    EXPECT_EQ(memo_.TopRow(), 0);
    EXPECT_EQ(memo_.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(memo_.CanUndo());

    // Clear has to drop a selection whose positions no longer exist in the empty text.
    memo_.Select(1, 3);
    memo_.Clear();
    EXPECT_EQ(memo_.Text(), "");
    EXPECT_EQ(memo_.CaretPos(), 0);
    EXPECT_EQ(memo_.AnchorPos(), 0);
}

TEST_F(MemoTest, SettingTheTextItHoldsChangesNothing) {
    memo_.SetText("12345");
    // Leaves "123456" with the anchor at 6, the caret at 5 and a step to undo. Setting the same
    // text must keep all three and send no signal, where a different text resets them.
    Press(&memo_, "End, '6', Shift+Left");
    QSignalSpy changed(&memo_, &TMemo::TextChanged);
    memo_.SetText("123456");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(memo_.AnchorPos(), 6);
    EXPECT_EQ(memo_.CaretPos(), 5);
    EXPECT_TRUE(memo_.CanUndo());
    memo_.SetText("12345");
    EXPECT_EQ(changed.count(), 1);
}

// ---- Clipboard -------------------------------------------------------------------------------

TEST_F(MemoTest, CopyAndPasteKeepCrLfAndTheHighBytes) {
    std::string text = "a\r\nb\0c";
    text += std::string(1, '\0');
    for (int b = 128; b < 256; ++b) {
        text.push_back(static_cast<char>(b));
    }
    text += "\r\n";
    Load(text, 0, 0);
    Press(&memo_, "Ctrl+A, Ctrl+C");
    // The clipboard holds Unicode. For the paste below to bring the bytes back, each one from 128
    // to 255 needs a Unicode character that maps back to it alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), FromCp1252(text));
    // The selection from Ctrl+A is still there, so Del empties the box and the paste has to supply
    // the whole text.
    Press(&memo_, "Del, Ctrl+V");
    EXPECT_EQ(memo_.Text(), text);
    // The caret is behind the first paste, so the second one is appended.
    Press(&memo_, "Shift+Ins");
    EXPECT_EQ(memo_.Text(), text + text);
}

TEST_F(MemoTest, CutCopyAndPasteHaveTheirClassicKeysToo) {
    Load("12345", 1, 3);
    // Cuts "23" out of "12345". Later the first character, "1", is copied and pasted at the end,
    // which gives "145231", and cutting that last character returns to "14523".
    Press(&memo_, "Shift+Del");
    EXPECT_EQ(memo_.Text(), "145");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("23"));
    Press(&memo_, "End, Shift+Ins");
    EXPECT_EQ(memo_.Text(), "14523");
    Press(&memo_, "Home, Shift+Right, Ctrl+Ins, End, Ctrl+V");
    EXPECT_EQ(memo_.Text(), "145231");
    Press(&memo_, "Shift+Left, Ctrl+X");
    EXPECT_EQ(memo_.Text(), "14523");
}

TEST_F(MemoTest, PastedLineBreaksBecomeCrLfAndForeignCharactersQuestionMarks) {
    // Has all three kinds of line break. The CR LF must not be doubled, and the caret ends at 12:
    // six characters and three breaks of two.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("1\n2\r3\r\n4日5"));
    Press(&memo_, "Ctrl+V");
    EXPECT_EQ(memo_.Text(), "1\r\n2\r\n3\r\n4?5");
    EXPECT_EQ(memo_.CaretPos(), 12);
    Press(&memo_, "Ctrl+Z");
    EXPECT_EQ(memo_.Text(), "");  // one step
}

// ---- Context menu ----------------------------------------------------------------------------

struct MenuEntry {
    QString text;
    bool enabled;
    // Lets whole menus be compared with one EXPECT_EQ, in order, text and state together.
    bool operator==(const MenuEntry&) const = default;
};

void PrintTo(const MenuEntry& e, std::ostream* out) {
    *out << e.text.toStdString() << (e.enabled ? " (on)" : " (off)");
}

// Turns a menu into plain values that can outlive it. A separator is shown as "-".
std::vector<MenuEntry> Entries(QMenu& menu) {
    std::vector<MenuEntry> out;
    for (QAction* action : menu.actions()) {
        out.push_back(
            {action->isSeparator() ? QStringLiteral("-") : action->text(), action->isEnabled()});
    }
    return out;
}

// Compares the whole text, so the entry must be spelled as in the menu, umlauts included. Gives
// null when there is none.
QAction* Entry(QMenu& menu, const char* text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(MemoTest, ContextMenuHasTheGermanEntriesEnabledAsTheyCanAct) {
    Load("12345", 2, 2);
    // Builds a new menu for each check, as the entries are enabled for the state of the box at
    // that moment. Without a parent widget nobody else deletes the menu, so the pointer owns it.
    const auto entries = [this] {
        std::unique_ptr<QMenu> menu(memo_.CreateContextMenu(nullptr));
        return Entries(*menu);
    };
    // The four flags are the entries that depend on the state. Cut, copy and delete share one,
    // since all of them need a selection; separators and the two file entries are on in every
    // case.
    const auto menu = [](bool undo, bool selection, bool paste, bool selectAll) {
        return std::vector<MenuEntry>{{QString::fromUtf8("Rückgängig"), undo},
                                      {QStringLiteral("-"), true},
                                      {QStringLiteral("Ausschneiden"), selection},
                                      {QStringLiteral("Kopieren"), selection},
                                      {QString::fromUtf8("Einfügen"), paste},
                                      {QString::fromUtf8("Löschen"), selection},
                                      {QStringLiteral("-"), true},
                                      {QStringLiteral("Alles markieren"), selectAll},
                                      {QStringLiteral("-"), true},
                                      {QString::fromUtf8("Aus Datei laden…"), true},
                                      {QString::fromUtf8("In Datei speichern…"), true}};
    };
    // Paste is off because SetUp emptied the clipboard.
    EXPECT_EQ(entries(), menu(false, false, false, true)) << "nothing selected or done";
    memo_.Select(1, 3);
    EXPECT_EQ(entries(), menu(false, true, false, true)) << "a selection";
    Press(&memo_, "Ctrl+C");
    EXPECT_EQ(entries(), menu(false, true, true, true)) << "text on the clipboard";
    // The x replaces the selection, which switches undo on and the selection entries off in one
    // go.
    Press(&memo_, "'x'");
    EXPECT_EQ(entries(), menu(true, false, true, true)) << "an edit to undo";
    memo_.SelectAll();
    EXPECT_EQ(entries(), menu(true, true, true, false)) << "everything selected";
    // Clearing also forgets the history, and an empty text has nothing to select. Paste stays on,
    // as the clipboard was not touched.
    memo_.Clear();
    EXPECT_EQ(entries(), menu(false, false, true, false)) << "empty box";
}

TEST_F(MemoTest, ContextMenuEntriesAct) {
    // Each choice acts on what the one before left behind: the undo takes back the deletion, and
    // the paste brings back what was cut.
    const auto choose = [this](const char* text) {
        std::unique_ptr<QMenu> menu(memo_.CreateContextMenu(nullptr));
        Entry(*menu, text)->trigger();
    };
    Load("12345", 1, 3);
    choose("Löschen");
    EXPECT_EQ(memo_.Text(), "145");
    choose("Rückgängig");
    EXPECT_EQ(memo_.Text(), "12345");
    choose("Alles markieren");
    EXPECT_EQ(memo_.SelLength(), 5);
    choose("Ausschneiden");
    EXPECT_EQ(memo_.Text(), "");
    choose("Einfügen");
    EXPECT_EQ(memo_.Text(), "12345");
    memo_.SelectAll();
    choose("Kopieren");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12345"));
}

// A right click opens the menu at the pointer; Shift+F10, as in every desktop's text boxes,
// under the caret, typing nothing.
TEST_F(MemoTest, RightClickAndShiftF10OpenTheContextMenu) {
    const auto rightClick = [this] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                memo_.viewport()->mapToGlobal(QPoint(10, 10)));
        // The event returns while the menu is still open. The test depends on that: a menu that
        // ran its own event loop here would block it.
        QApplication::sendEvent(memo_.viewport(), &event);
        return memo_.viewport()->mapToGlobal(QPoint(10, 10));
    };
    const auto shiftF10 = [this] {
        QTest::keyClick(&memo_, Qt::Key_F10, Qt::ShiftModifier);
        // The caret's rectangle is in viewport coordinates, while a popup's position is global, so
        // it is converted before the comparison.
        return memo_.viewport()->mapToGlobal(memo_.CaretRect().bottomLeft());
    };
    // The two lambdas have different types, so they are wrapped in std::function to go into one
    // list. Each opens the menu and returns the global point where it should appear.
    for (const auto& open :
         {std::function<QPoint()>(rightClick), std::function<QPoint()>(shiftF10)}) {
        Load("12345", 2, 2);
        const QPoint at = open();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Ends the test at once when no menu opened, as the checks below use the pointer.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->pos(), at);
        EXPECT_EQ(Entries(*menu).back().text, QString::fromUtf8("In Datei speichern…"));
        menu->close();
        // Neither way of opening the menu may type a character or move the caret, the right click
        // at (10, 10) included.
        EXPECT_EQ(memo_.Text(), "12345");
        EXPECT_EQ(memo_.CaretPos(), 2);
    }
}

// ---- Mouse and scrolling ---------------------------------------------------------------------

TEST_F(MemoTest, MouseClickDragShiftClickAndDoubleClickSelect) {
    SetColumns(10);
    Load("12345 6789abcdefghij", 0, 0);  // rows "12345 6789" and "abcdefghij"
    // A point in the left half of the character's cell, so that a click lands on the boundary
    // before it. At the centre or right of it, the click could count as the position after.
    const auto at = [this](std::int64_t pos) {
        return memo_.CharacterRect(pos).center() - QPoint(3, 0);
    };
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(memo_.CaretPos(), 3);
    // Position 13 is in the second row, so the selection extends across the wrap with its anchor
    // left at 3.
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, Qt::ShiftModifier, at(13));
    EXPECT_EQ(memo_.AnchorPos(), 3);
    EXPECT_EQ(memo_.CaretPos(), 13);

    QTest::mousePress(memo_.viewport(), Qt::LeftButton, {}, at(1));
    QTest::mouseMove(memo_.viewport(), at(4));
    QTest::mouseRelease(memo_.viewport(), Qt::LeftButton, {}, at(4));
    EXPECT_EQ(memo_.AnchorPos(), 1);
    EXPECT_EQ(memo_.CaretPos(), 4);

    // A word is not cut where its row wraps: from the 7 the selection runs back to the blank at 5
    // and on to the end of the text in the next row.
    QTest::mouseDClick(memo_.viewport(), Qt::LeftButton, {}, at(7));
    EXPECT_EQ(memo_.SelStart(), 6);
    EXPECT_EQ(memo_.SelText(), "6789abcdefghij");
}

TEST_F(MemoTest, AClickPastTheEndOfAWrappedRowPutsTheCaretThere) {
    SetColumns(10);
    Load("0123456789abcdefghij", 0, 0);
    // Character 9 is the last one of the first row. A click to the right of it gives position 10,
    // which is also the start of the second row, and the x goes in between.
    const QRect last = memo_.CharacterRect(9);
    QTest::mouseClick(memo_.viewport(), Qt::LeftButton, {},
                      QPoint(last.right() + 20, last.center().y()));
    EXPECT_EQ(memo_.CaretPos(), 10);
    Press(&memo_, "'x'");
    EXPECT_EQ(memo_.Text(), "0123456789xabcdefghij");
}

TEST_F(MemoTest, ResizingWrapsAgainAndKeepsTheTopCharacterOnScreen) {
    SetColumns(10);
    memo_.SetText(std::string(1000, '5'));
    EXPECT_EQ(memo_.RowCount(), 100);
    memo_.verticalScrollBar()->setValue(50);
    EXPECT_EQ(memo_.TopRow(), 50);
    SetColumns(20);
    EXPECT_EQ(memo_.RowCount(), 50);
    // The top row began at character 50 × 10 = 500, and with 20 columns that character starts row
    // 25. SetColumns narrows the box first, so the top character has to survive the widths in
    // between as well.
    EXPECT_EQ(memo_.TopRow(), 25);
}

TEST_F(MemoTest, TheScrollBarAndTheKeysReachEveryRow) {
    SetColumns(10);
    memo_.SetText(std::string(100000, '9'));
    QScrollBar* bar = memo_.verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    // The bar counts in rows: at its maximum the last page ends exactly with the last of the
    // 10,000 rows.
    EXPECT_EQ(memo_.TopRow() + bar->pageStep(), memo_.RowCount());
    bar->setValue(0);
    Press(&memo_, "Ctrl+End");
    EXPECT_EQ(bar->value(), bar->maximum());
    Press(&memo_, "Ctrl+Home, PgDown, PgDown");
    EXPECT_EQ(memo_.TopRow(), 2 * bar->pageStep());
    // Two pages down, the caret is as many rows further as the view is, still in column 0. With 10
    // characters in a row, that number of rows times 10 is its position.
    EXPECT_EQ(memo_.CaretPos(), 2 * bar->pageStep() * 10);
}

TEST_F(MemoTest, TheWheelScrolls) {
    SetColumns(10);
    memo_.SetText(std::string(1000, '1'));
    const QPoint center = memo_.viewport()->rect().center();
    // An angle of -120 is one notch of a common mouse wheel towards the user, which scrolls by the
    // number of lines set for the application.
    QWheelEvent down(center, memo_.viewport()->mapToGlobal(center), {}, QPoint(0, -120),
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo_.viewport(), &down);
    EXPECT_EQ(memo_.TopRow(), QApplication::wheelScrollLines());
    EXPECT_EQ(memo_.CaretPos(), 0);  // the caret stays where it is
}

TEST_F(MemoTest, TypingKeepsTheCaretInView) {
    SetColumns(10);
    memo_.SetText(std::string(1000, '1'));
    // Selecting near the end scrolls the box there. The row at the top is noted, the box is
    // scrolled away by hand, and the typed character must bring back the same view, not just any
    // that shows the caret.
    memo_.Select(995, 995);
    const std::int64_t top = memo_.TopRow();
    EXPECT_GT(top, 0);
    memo_.verticalScrollBar()->setValue(0);
    Press(&memo_, "'2'");
    EXPECT_EQ(memo_.TopRow(), top);
}

// ---- Painting --------------------------------------------------------------------------------

TEST_F(MemoTest, PaintsWithThePaletteAndTheFont) {
    Load("8 8", 2, 3);
    QPalette palette = memo_.palette();
    palette.setColor(QPalette::Highlight, QColor(0, 255, 0));
    palette.setColor(QPalette::HighlightedText, QColor(255, 0, 255));
    memo_.setPalette(palette);
    // Grabs the viewport and not the whole box, so that the cells from CharacterRect can be used
    // as image coordinates directly.
    const QImage image = memo_.viewport()->grab().toImage();
    const auto colours = [&image](QRect cell) {
        std::set<QRgb> out;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                // Drops the alpha byte, so that pixels compare as plain 0xRRGGBB.
                out.insert(image.pixel(x, y) & 0xFFFFFF);
            }
        }
        return out;
    };
    const std::set<QRgb> plain = colours(memo_.CharacterRect(0));
    // Asks whether both colours occur instead of comparing the sets, as smoothed glyph edges add
    // mixed colours. The blank below has no glyph and must show the background alone.
    EXPECT_TRUE(plain.count(0x000080) && plain.count(0xFFFF00)) << "Base behind Text";
    EXPECT_EQ(colours(memo_.CharacterRect(1)), std::set<QRgb>{0x000080}) << "a blank";
    const std::set<QRgb> selected = colours(memo_.CharacterRect(2));
    EXPECT_TRUE(selected.count(0x00FF00) && selected.count(0xFF00FF)) << "Highlight";
}

// ---- Input methods and screen readers --------------------------------------------------------

TEST_F(MemoTest, InputMethodTextIsInserted) {
    Load("ab", 1, 1);
    // Carries text that is still being composed and no commit string, so the box's text must stay
    // as it is.
    QInputMethodEvent compose(QStringLiteral("\u00B4"), {});
    QApplication::sendEvent(&memo_, &compose);
    EXPECT_EQ(memo_.Text(), "ab");  // still composing
    QInputMethodEvent done;
    done.setCommitString(QString::fromUtf8("é"));
    QApplication::sendEvent(&memo_, &done);
    // The literal is split because a hex escape takes all hex digits that follow: "\xE9b" would be
    // read as one character.
    EXPECT_EQ(memo_.Text(),
              "a\xE9"
              "b");
    EXPECT_EQ(memo_.CaretPos(), 2);
}

TEST_F(MemoTest, InputMethodsGetTheTextAroundTheCaretOnly) {
    std::string text(100000, '4');
    // Marks the caret's position in a text of otherwise equal characters, so that the cursor index
    // can be checked against the piece that is returned.
    text[50000] = '7';
    Load(text, 50000, 50000);
    const QString around = memo_.inputMethodQuery(Qt::ImSurroundingText).toString();
    const int cursor = memo_.inputMethodQuery(Qt::ImCursorPosition).toInt();
    EXPECT_EQ(around.size(), memo_.Options().queryWindow);
    // The cursor position counts from the start of the piece, the absolute position below from the
    // start of the text.
    EXPECT_EQ(around.at(cursor), QLatin1Char('7'));
    EXPECT_EQ(memo_.inputMethodQuery(Qt::ImAbsolutePosition).toLongLong(), 50000);
    EXPECT_TRUE(memo_.viewport()->geometry().intersects(
        memo_.inputMethodQuery(Qt::ImCursorRectangle).toRect()));
}

TEST_F(MemoTest, ScreenReadersGetItsNameAndText) {
    Load("12345 67890\r\nab", 3, 3);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo_);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    // Until an accessible name is set, the object name stands in for it.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Memo1"));
    memo_.setAccessibleName(QStringLiteral("Basis-Zahlenstrom"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Basis-Zahlenstrom"));

    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // 11 characters in the first line, 2 for the line break and 2 after it. Positions here are the
    // box's own, with CR LF counted as two.
    EXPECT_EQ(text->characterCount(), 15);
    EXPECT_EQ(text->cursorPosition(), 3);
    EXPECT_EQ(text->text(2, 8), QStringLiteral("345 67"));
    int start = 0;
    int end = 0;
    // Offset 8 is inside the second word, which covers 6 up to but not including 11. The following
    // paragraph is "ab", without the line break before it.
    EXPECT_EQ(text->textAtOffset(8, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("67890"));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(text->textAfterOffset(8, QAccessible::ParagraphBoundary, &start, &end),
              QStringLiteral("ab"));
    // The first argument is the index of the selection, the other two its start and end. The
    // screen reader's change must arrive in the box itself.
    text->setSelection(0, 6, 11);
    EXPECT_EQ(memo_.SelText(), "67890");
}

TEST_F(MemoTest, ScreenReadersGetACappedPieceOfALongText) {
    memo_.SetText(std::string(100000, '3'));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo_);
    const std::int64_t window = memo_.Options().queryWindow;
    EXPECT_EQ(accessible->text(QAccessible::Value).size(), window);
    int start = 0;
    int end = 0;
    const QString line = accessible->textInterface()->textAtOffset(
        50000, QAccessible::ParagraphBoundary, &start, &end);
    // The whole text is one paragraph, but the piece is cut to the window's size. It still has to
    // contain the offset asked for, from start up to but not including end.
    EXPECT_EQ(line.size(), window);
    EXPECT_LE(start, 50000);
    EXPECT_GT(end, 50000);
}

// ---- Running out of memory -----------------------------------------------------------------

// All a user can see of a box: text, rows, caret, selection, scrolling and history.
struct BoxState {
    std::string text;
    // Where each row starts. Together with the text this fixes the whole layout.
    std::vector<std::int64_t> rows;
    std::int64_t anchor;
    std::int64_t caret;
    std::int64_t top;
    bool canUndo;
    bool canRedo;
    bool operator==(const BoxState&) const = default;
};

// Copies the text and all row starts, which for long texts takes large allocations of its own. It
// must therefore be called outside a limit.
BoxState StateOf(const TMemo& memo) {
    BoxState state{
        memo.Text(),   {}, memo.AnchorPos(), memo.CaretPos(), memo.TopRow(), memo.CanUndo(),
        memo.CanRedo()};
    for (std::int64_t row = 0; row < memo.RowCount(); ++row) {
        state.rows.push_back(memo.RowStart(row));
    }
    return state;
}

// The rows the text has when laid out from scratch.
std::vector<std::int64_t> RowsFromScratch(const std::string& text, int columns) {
    // Lays out a separate copy of the text in one go. Comparing with it shows whether the rows the
    // box updated after an edit are the ones a full layout gives.
    MemoText memoText;
    memoText.Assign(text);
    MemoRows rows(memoText);
    rows.Rebuild(columns);
    std::vector<std::int64_t> starts;
    for (std::int64_t row = 0; row < rows.Count(); ++row) {
        starts.push_back(rows.Start(row));
    }
    return starts;
}

// Runs `step` with the first, the second, ... large allocation failing until it gets through.
// Every failure must leave the box exactly as it was; gives how many failed.
template <typename Step>
int RunOutOfMemoryEverywhere(TMemo& memo, Step step) {
    const BoxState before = StateOf(memo);
    // Each pass grants one large allocation more than the last. If the step needs three, it fails
    // with 0, 1 and 2 granted, and 3 is returned. The step has to be repeatable, as it starts
    // afresh after each failure.
    for (int granted = 0;; ++granted) {
        try {
            // Inside the try block, so the limit is lifted before the state is compared: the
            // copies StateOf makes need large allocations too.
            LargeAllocationLimit limit(granted);
            step();
            return granted;
        } catch (const std::bad_alloc&) {
        }
        EXPECT_EQ(StateOf(memo), before) << "after " << granted << " large allocations";
        // EXPECT_EQ reports but does not leave the function. Going on from a changed box would
        // blame later passes for the first one's damage.
        if (StateOf(memo) != before) {
            return granted;
        }
    }
}

// Digits in lines of different lengths, with blanks, so that rows wrap at blanks, anywhere and
// at line breaks.
std::string LongText(std::size_t length, char first) {
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) {
        // Runs through ten consecutive characters from first, so that texts made with a different
        // first differ almost everywhere.
        text += static_cast<char>(first + i % 10);
        // Adds a blank after character 13, 110, 207 and so on, and a line break after 7, 5018 and
        // so on. Where both would fall on the same character, the blank wins.
        if (i % 97 == 13) {
            text += ' ';
        } else if (i % 5011 == 7) {
            text += "\r\n";
        }
    }
    // The last pass may add a blank or line break beyond the length asked for, which is cut off
    // here.
    text.resize(length);
    return text;
}

TEST_F(MemoTest, EveryEditThatRunsOutOfMemoryLeavesTheBoxAsItWas) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    memo_.SetText(LongText(300'000, '1'));
    // A selection and a view in the middle of the text, so that a failed edit which reset the
    // caret or the scrolling would show up.
    memo_.Select(150'000, 150'004);
    memo_.ScrollToPosition(150'000);

    std::string expected = LongText(900'000, '4');
    // The new text is built beforehand and captured by reference. A copy made inside the step
    // would use up granted allocations itself.
    EXPECT_GT(RunOutOfMemoryEverywhere(memo_, [&] { memo_.SetText(expected); }), 0);
    EXPECT_EQ(memo_.Text(), expected);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(expected, memo_.Columns()));

    memo_.Select(1000, 1000);
    memo_.SetSelText("typed");  // a step for the history to keep
    memo_.Select(400'000, 400'010);
    const std::string pasted = LongText(500'000, '7');
    EXPECT_GT(RunOutOfMemoryEverywhere(memo_, [&] { memo_.SetSelText(pasted); }), 0);
    // The expected text follows the edits in their order. The 400,000 selected above counts with
    // "typed" already inserted, so the insertion comes before the ten characters are read and
    // replaced.
    expected.insert(1000, "typed");
    const std::string replaced = expected.substr(400'000, 10);
    expected.replace(400'000, 10, pasted);
    EXPECT_EQ(memo_.Text(), expected);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(expected, memo_.Columns()));

    const BoxState pastedState = StateOf(memo_);
    EXPECT_GT(RunOutOfMemoryEverywhere(memo_, [&] { memo_.Undo(); }), 0);
    // Undoing the paste brings back the ten characters and selects them again.
    EXPECT_EQ(memo_.SelText(), replaced);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(memo_.Text(), memo_.Columns()));
    // Here the number of failures is not checked: redo may get through without any large
    // allocation.
    RunOutOfMemoryEverywhere(memo_, [&] { memo_.Redo(); });
    EXPECT_EQ(memo_.Text(), expected);
    EXPECT_EQ(StateOf(memo_).rows, pastedState.rows);
    // Two steps back, the paste and "typed", lead to the text that SetText gave.
    memo_.Undo();
    memo_.Undo();
    EXPECT_EQ(memo_.Text(), LongText(900'000, '4'));  // the history came through whole
}

TEST_F(MemoTest, ALoadThatRunsOutOfMemoryAnywhereSaysSoAndLeavesTheBoxAsItWas) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    // Puts the box into the same state before each attempt that needs it, with a step in the
    // history and a selection that a failed load has to preserve.
    const auto setUp = [this] {
        memo_.SetText(LongText(300'000, '1'));
        memo_.Select(1000, 1000);
        memo_.SetSelText("typed");
        memo_.Select(150'000, 150'004);
    };
    setUp();
    // UTF-8 with bare line feeds, so that decoding and the line breaks need memory of their own.
    std::string file;
    std::string expected;
    for (int i = 0; i < 100'000; ++i) {
        // Of the 100,000 passes, 2,000 give a line feed, 14,000 an ä of two bytes and 84,000 a 3.
        // That is 114,000 bytes in the file and 102,000 in the box, both over the 64 KiB from
        // which an allocation counts as large.
        file += i % 50 == 0 ? "\n" : i % 7 == 0 ? "\xC3\xA4" : "3";
        expected += i % 50 == 0 ? "\r\n" : i % 7 == 0 ? "\xE4" : "3";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream"));
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before it is loaded.
    std::ofstream(path.toStdString(), std::ios::binary) << file;

    MessageRecorder recorder;
    const BoxState before = StateOf(memo_);
    for (int granted = 0;; ++granted) {
        // Emptied before each attempt, so that an empty list afterwards means the load reported no
        // error.
        recorder.boxes.clear();
        {
            // In a block of its own, so that the checks after it have memory again.
            LargeAllocationLimit limit(granted);
            memo_.LoadFileShowingErrors(path);
        }
        // An attempt ends in one of three ways: with a message and an unchanged box, loaded but
        // without an undo step, or loaded with one. The loop goes on until the third.
        if (recorder.boxes.empty()) {
            EXPECT_GT(granted, 1);
            ASSERT_EQ(memo_.Text(), expected);
            if (memo_.CanUndo()) {
                break;
            }
            // Loaded without room for its undo step: the history is forgotten, nothing else.
            EXPECT_FALSE(memo_.CanRedo());
            // The box now holds the loaded text, so the state that the next attempt is compared
            // with has to be restored.
            setUp();
            continue;
        }
        // Messages are in code page 1252 like the box's text: 84 and 93 are the German quotation
        // marks, DF is ß and FC is ü.
        EXPECT_EQ(recorder.boxes[0].text, "Die Datei \x84" + path.toStdString() +
                                              "\x93 kann nicht geladen werden: Sie ist zu "
                                              "gro\xDF f\xFCr den freien Arbeitsspeicher.");
        ASSERT_EQ(StateOf(memo_), before) << "after " << granted << " large allocations";
    }
    memo_.Undo();
    EXPECT_EQ(StateOf(memo_).text, before.text);
    EXPECT_EQ(memo_.SelText(), before.text.substr(150'000, 4));
}

TEST_F(MemoTest, AfterClearATextNoLongerThanTheOneClearedNeedsNoNewMemory) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    const std::string key = LongText(600'000, '5');
    memo_.SetText(key);
    memo_.Clear();
    EXPECT_EQ(memo_.TextLength(), 0);
    // An empty text still has one row, for the caret to stand in.
    EXPECT_EQ(memo_.RowCount(), 1);
    {
        LargeAllocationLimit none(0);
        // The view takes the part without copying, while substr on the string would allocate under
        // the limit and fail. Leaving out the first character gives a text that differs from the
        // one cleared and fits where it was.
        memo_.SetText(std::string_view(key).substr(1));
    }
    EXPECT_EQ(memo_.Text(), key.substr(1));
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(key.substr(1), memo_.Columns()));
}

// Replaced texts past the history's budget (none here, as for a text that fills it alone) leave
// the latest step only: the text it drops is where the next replacement goes, so switching a long
// text back and forth takes no new memory and the history holds one replaced text.
TEST_F(MemoTest, ReplacingTheWholeTextKeepsItsLatestStepInTheMemoryOfTheOneBefore) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    MemoOptions options = memo_.Options();
    // With no budget for replaced texts, each replacement pushes the one before it out of the
    // history.
    options.replacedTextBytes = 0;
    memo_.SetOptions(options);
    const std::string block = LongText(600'000, '1');
    const std::string other = LongText(600'000, '7');
    memo_.SetText(block);
    memo_.Select(10, 10);
    memo_.SetSelText("x");
    memo_.ReplaceText(other);
    // Two replacements come before the limit, so that a long text has already been dropped and its
    // memory is there for the third.
    memo_.ReplaceText(block);
    {
        LargeAllocationLimit none(0);
        memo_.ReplaceText(other);
    }
    EXPECT_EQ(memo_.Text(), other);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(other, memo_.Columns()));
    memo_.Undo();
    EXPECT_EQ(memo_.Text(), block);
    EXPECT_FALSE(memo_.CanUndo());  // the older replacements, and the typing before them, went
    memo_.Redo();
    EXPECT_EQ(memo_.Text(), other);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(other, memo_.Columns()));
}

// A text written straight into the box is one step as ReplaceText makes it, and the text the
// box holds already changes nothing.
TEST_F(MemoTest, AWrittenReplacementIsTheSameStepAsAReplacedText) {
    // The same text again, one of equal length, one longer by a blank, from empty, to empty, and
    // one with an additional line.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"12345", "12345"}, {"12345", "54321"}, {"1234567", "12345 67"},
        {"", "1"},          {"123", ""},        {"1\r\n2", "1\r\n2\r\n3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        const std::string after = c.after;
        memo_.SetText(c.before);
        // Selects the first character, so that a kept selection (caret 1, length 1) can be told
        // from the reset one (caret 0, length 0) after a change.
        memo_.Select(0, 1);
        // Compares the contents. With two plain char pointers, != would compare addresses.
        const bool changes = std::string_view(c.before) != after;
        memo_.ReplaceTextWritten(after.size(),
                                 [&after](char* out) { after.copy(out, after.size()); });
        EXPECT_EQ(memo_.Text(), after);
        EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(after, memo_.Columns()));
        EXPECT_EQ(memo_.CanUndo(), changes);
        EXPECT_EQ(memo_.CaretPos(), changes ? 0 : 1);
        EXPECT_EQ(memo_.SelLength(), changes ? 0 : 1);
        if (changes) {
            memo_.Undo();
            EXPECT_EQ(memo_.Text(), c.before);
            memo_.Redo();
            EXPECT_EQ(memo_.Text(), after);
        }
    }
}

// Written into the buffer of the step the history drops, as ReplaceText does: switching a long
// text back and forth takes no new memory.
TEST_F(MemoTest, AWrittenReplacementGoesIntoTheMemoryOfTheStepBefore) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    MemoOptions options = memo_.Options();
    options.replacedTextBytes = 0;
    memo_.SetOptions(options);
    const std::string block = LongText(600'000, '1');
    const std::string other = LongText(600'000, '7') + "77";
    memo_.SetText(block);
    memo_.ReplaceText(other);
    memo_.ReplaceText(block);
    {
        // With no large allocation granted, a new buffer for the text would throw here and fail
        // the test.
        LargeAllocationLimit none(0);
        memo_.ReplaceTextWritten(other.size(),
                                 [&other](char* out) { other.copy(out, other.size()); });
    }
    EXPECT_EQ(memo_.Text(), other);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(other, memo_.Columns()));
    memo_.Undo();
    EXPECT_EQ(memo_.Text(), block);
}

// A text written a piece at a time while its rows are laid out: each piece is asked for where the
// one before stopped, the rows are those of the whole text although the buffer it goes into held
// another (blanks and line breaks where the new one has none), and a writer that gives up halfway
// leaves the box as it was.
TEST_F(MemoTest, AReplacementWrittenInPiecesIsLaidOutFromWhatIsWritten) {
    MemoOptions options = memo_.Options();
    options.replacedTextBytes = 0;
    memo_.SetOptions(options);
    const std::string block = LongText(700'000, '1');
    std::string stale(900'000, ' ');
    // Puts a CR LF at 3, 10, 17 and so on. Two blanks are replaced by two characters, so the
    // length stays the same, and the condition keeps the last pair inside the text.
    for (std::size_t at = 3; at + 1 < stale.size(); at += 7) {
        stale.replace(at, 2, "\r\n");
    }
    std::string grouped;
    for (std::size_t i = 0; grouped.size() < 850'000; ++i) {
        // A blank after every five digits and no line break. At about 850,000 characters the text
        // is shorter than the stale one, whose old contents thus remain behind it in the buffer.
        grouped += i % 6 == 5 ? ' ' : static_cast<char>('0' + i % 7);
    }
    // Writers that stop where they are asked to, go on for up to 5,000 characters, or write
    // everything at once, as 1 << 20 is more than the whole text.
    for (const std::size_t step : {std::size_t{1}, std::size_t{5000}, std::size_t{1} << 20}) {
        SCOPED_TRACE(step);
        memo_.SetText(block);
        memo_.ReplaceText(stale);
        memo_.ReplaceText(block);  // the stale text's buffer is the next step's
        std::size_t expectedFrom = 0;
        int pieces = 0;
        // The writer must fill from up to at least to, may go further, and returns where it
        // stopped. The next call has to begin exactly there.
        memo_.ReplaceTextWrittenInPieces(
            grouped.size(), [&](char* out, std::size_t from, std::size_t to) {
                EXPECT_EQ(from, expectedFrom);
                EXPECT_GT(to, from);
                // At least as far as asked, at most to the end of the text. With the step of 1 <<
                // 20 the first call gives min(850,000, 1,048,576), so one piece is enough.
                const std::size_t stop = std::min(grouped.size(), std::max(to, from + step));
                grouped.copy(out + from, stop - from, from);
                expectedFrom = stop;
                ++pieces;
                return stop;
            });
        EXPECT_EQ(memo_.Text(), grouped);
        EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(grouped, memo_.Columns()));
        EXPECT_EQ(pieces > 1, step < grouped.size());
        memo_.Undo();
        EXPECT_EQ(memo_.Text(), block);
        EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(block, memo_.Columns()));
    }

    const BoxState was = StateOf(memo_);
    const auto givesUp = [&](char* out, std::size_t from, std::size_t to) -> std::size_t {
        // Throws once more than half has been written, when the new text is partly in its buffer.
        // The box must still show the old text and rows.
        if (from > grouped.size() / 2) {
            throw std::runtime_error("kein Ergebnis");
        }
        grouped.copy(out + from, to - from, from);
        return to;
    };
    EXPECT_THROW(memo_.ReplaceTextWrittenInPieces(grouped.size(), givesUp), std::runtime_error);
    EXPECT_EQ(memo_.Text(), was.text);
    EXPECT_EQ(StateOf(memo_).rows, was.rows);
}

// Running out of memory anywhere in a written replacement leaves the text and its rows as they
// were (the history may lose older steps, as ReplaceText's does), until it gets through.
TEST_F(MemoTest, AWrittenReplacementThatRunsOutOfMemoryLeavesTheTextAsItWas) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    const std::string before = LongText(300'000, '1');
    const std::string after = LongText(900'000, '4');
    memo_.SetText(before);
    memo_.Select(10, 10);
    memo_.SetSelText("x");
    const BoxState was = StateOf(memo_);
    int granted = 0;
    // Has its own loop because RunOutOfMemoryEverywhere compares the history's state too, which
    // may change here.
    for (;; ++granted) {
        try {
            LargeAllocationLimit limit(granted);
            memo_.ReplaceTextWritten(after.size(),
                                     [&after](char* out) { after.copy(out, after.size()); });
            break;
        } catch (const std::bad_alloc&) {
        }
        // An assertion that ends the test, so the loop cannot run on with a text that has already
        // changed.
        ASSERT_EQ(memo_.Text(), was.text) << "after " << granted << " large allocations";
        ASSERT_EQ(StateOf(memo_).rows, was.rows) << "after " << granted << " large allocations";
    }
    EXPECT_GT(granted, 0);
    EXPECT_EQ(memo_.Text(), after);
    EXPECT_EQ(StateOf(memo_).rows, RowsFromScratch(after, memo_.Columns()));
}

TEST_F(MemoTest, WithoutMemoryForTheStepAReplacementStillHappensAndForgetsTheHistory) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    const std::string key = LongText(600'000, '5');
    memo_.SetText(LongText(600'000, '1'));
    memo_.Select(10, 10);
    memo_.SetSelText("x");
    {
        // The new text is no longer than the one in the box, so it needs no larger buffer. What
        // there is no memory for is keeping the old text beside it, so the replacement goes ahead
        // without an undo step.
        LargeAllocationLimit none(0);
        memo_.ReplaceText(key);
    }
    EXPECT_EQ(memo_.Text(), key);
    EXPECT_FALSE(memo_.CanUndo());
    EXPECT_FALSE(memo_.CanRedo());
}

TEST(MemoTextMemory, GivesBackABigBufferOnlyWhenASmallerOneCanBeHad) {
    SKIP_UNLESS_ALLOCATIONS_CAN_BE_LIMITED();
    MemoText text;
    text.Assign(std::string(1'000'000, '8'));
    const std::int64_t big = text.Capacity();
    // Built before the limit starts, since 100,000 characters are themselves a large allocation.
    const std::string nines(100'000, '9');
    {
        LargeAllocationLimit none(0);
        text.Assign(nines);  // no smaller buffer: it goes into the big one
    }
    EXPECT_EQ(text.Capacity(), big);
    EXPECT_EQ(text.Copy(0, text.Size()), nines);
    text.Assign(std::string(100'000, '7'));
    // With memory at hand, the same length as before moves to a smaller buffer, so a short text
    // does not go on holding the room of a million characters.
    EXPECT_LT(text.Capacity(), big / 4);
    const std::int64_t small = text.Capacity();
    // Here the second argument, false, keeps the buffer although the text is empty, so the
    // capacity stays what it was.
    text.Assign({}, false);  // as Clear does: the buffer stays for the next text
    EXPECT_EQ(text.Size(), 0);
    EXPECT_EQ(text.Capacity(), small);
}

}  // namespace
