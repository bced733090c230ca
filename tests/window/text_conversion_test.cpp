// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Text to digits and back in every box of the real window, through its context menu entries.

#include <gtest/gtest.h>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>

#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "window/unit1.h"

namespace {

// Runs the two conversion entries from the context menus of the three memo boxes and checks text,
// caret, undo history and error boxes. Run builds a menu, finds the entry by its text and triggers
// it while the menu is still alive. A conversion that succeeds replaces the whole text as one undo
// step; one that fails leaves the text alone and moves the caret to the fault. The recorder
// collects the error boxes that the failure tests read.
const QString kToDigits = QStringLiteral("Text in Ziffern umwandeln");
const QString kToText = QStringLiteral("Ziffern in Text umwandeln");

class TextConversion : public testing::Test {
  protected:
    void SetUp() override { form_.show(); }

    // 1 and 2 give Memo1 and Memo2, and other values give Memo3; the loops here stay within 1 to
    // 3.
    TMemo* Box(int index) {
        return index == 1 ? form_.Memo1 : index == 2 ? form_.Memo2 : form_.Memo3;
    }
    std::unique_ptr<QMenu> Menu(TMemo* box) {
        return std::unique_ptr<QMenu>(box->CreateContextMenu(nullptr));
    }
    static QAction* Entry(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // A failed assertion leaves only this helper, not the test that called it; the return type has
    // to be void for it to compile.
    void Run(TMemo* box, const QString& entry) {
        std::unique_ptr<QMenu> menu = Menu(box);
        QAction* action = Entry(*menu, entry);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }
    void Undo(TMemo* box) { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); }

    MessageRecorder recorder_;
    TForm1 form_;
};

TEST_F(TextConversion, EveryBoxEndsItsMenuWithBothEntriesAfterOneSeparator) {
    for (int i = 1; i <= 3; ++i) {
        std::unique_ptr<QMenu> menu = Menu(Box(i));
        const QList<QAction*> actions = menu->actions();
        // Guards the index size() - 3 below, which would otherwise fall before the start of a
        // short list.
        ASSERT_GE(actions.size(), 3);
        EXPECT_TRUE(actions[actions.size() - 3]->isSeparator()) << i;
        EXPECT_EQ(actions[actions.size() - 2]->text(), kToDigits) << i;
        EXPECT_EQ(actions[actions.size() - 1]->text(), kToText) << i;
    }
}

TEST_F(TextConversion, ConvertsTheWholeTextInPlaceAndUndoBringsEachTextBack) {
    const std::string text = "Treffen um 10:30\r\n";
    // The pieces line up with "Treffen", blank, "um", blank, "10:30" and the line break. In the
    // piece for 10:30 the digits are tripled, 1 as 111 and 0 as 000, with 92 for the colon between
    // them and 90 at both ends.
    const std::string digits =
        "6822737324"
        "99"
        "8479"
        "99"
        "901110009233300090"
        "99";
    for (int i = 1; i <= 3; ++i) {
        TMemo* box = Box(i);
        const std::string start = box->Text();
        box->SetText("x");
        box->Select(0, 1);
        // Typing replaces the selected "x", so the text enters the box as a user's edit would. The
        // last two characters, CR and LF, are left out here and come from the Return key.
        QTest::keyClicks(box, QString::fromLatin1(text.data(), qsizetype(text.size() - 2)));
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(box->Text(), text);

        Run(box, kToDigits);
        EXPECT_EQ(box->Text(), digits) << i;
        EXPECT_EQ(box->CaretPos(), 0);
        Run(box, kToText);
        // The way back is not exact: letters return as capitals, and the line break, which shares
        // 99 with the blank, returns as a blank. Only undo restores the text as typed.
        EXPECT_EQ(box->Text(), "TREFFEN UM 10:30 ") << i;
        Undo(box);
        EXPECT_EQ(box->Text(), digits) << i;
        Undo(box);
        EXPECT_EQ(box->Text(), text) << i;
    }
    EXPECT_TRUE(recorder_.boxes.empty());
}

struct FailureCase {
    const char* name;
    std::string text;  // code page 1252
    QString entry;
    std::string message;
    // Counts from 0, while the place named in the message counts from 1.
    std::int64_t caret;
};

// A failure shows one error box, keeps text and undo history, and leaves the caret at the fault.
TEST_F(TextConversion, AFailureNamesThePlaceAndPutsTheCaretThere) {
    // In "12345 67\r\nX" ten characters stand before the X, so the message says 11 and the caret
    // goes to 10. The euro row splits its literal because "\x80C" would be read as one longer
    // escape, and the NUL is appended as a string of length 1 because a plain literal would end
    // there.
    const FailureCase cases[] = {
        {"euro sign",
         "AB\x80"
         "C",
         kToDigits, "Das Zeichen '\x80' hat keinen Code in der Umwandlungstafel. (Stelle 3)", 2},
        {"NUL after a line break", "A\r\n" + std::string(1, '\0'), kToDigits,
         "Das Zeichen '#0' hat keinen Code in der Umwandlungstafel. (Stelle 4)", 3},
        {"letter among digit groups", "12345 67\r\nX", kToText,
         "Das Zeichen 'X' ist keine Ziffer. (Stelle 11)", 10},
        {"invalid pair in figures", "90 12", kToText,
         "Diese Ziffern ergeben keinen Code der Umwandlungstafel. (Stelle 4)", 3},
        {"lone 7 at the end", "12\r\n7", kToText,
         "Der Ziffernstrom endet mitten in einem Code. (Stelle 5)", 4},
    };
    TMemo* box = form_.Memo1;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the boxes of earlier rows would add up and the count of one would fail from
        // the second row on.
        recorder_.boxes.clear();
        box->Clear();
        box->SetSelText(c.text);  // one undo step before the conversion
        Run(box, c.entry);
        ASSERT_EQ(recorder_.boxes.size(), 1u);
        EXPECT_EQ(recorder_.boxes[0].text, c.message);
        EXPECT_EQ(recorder_.boxes[0].icon, MessageIcon::Stop);
        EXPECT_EQ(box->Text(), c.text);
        EXPECT_EQ(box->CaretPos(), c.caret);
        EXPECT_EQ(box->SelLength(), 0);
        // A single undo empties the box again, which shows that the failed conversion added no
        // step of its own.
        Undo(box);
        EXPECT_EQ(box->Text(), "");
    }
}

TEST_F(TextConversion, TheCaretAtAFaultFarDownIsScrolledIntoView) {
    std::string text;
    for (int line = 0; line < 5000; ++line) {
        text += "NOTE\r\n";
    }
    // 5000 lines of six characters make 30,000, and "AB" stands before the bad character, so the
    // fault is at 30,002.
    const auto fault = static_cast<std::int64_t>(text.size()) + 2;
    text += "AB\x80";
    form_.Memo2->SetText(text);
    // The view has to start at the top, or the fault might be visible without any scrolling.
    ASSERT_EQ(form_.Memo2->TopRow(), 0);
    Run(form_.Memo2, kToDigits);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(form_.Memo2->CaretPos(), fault);
    EXPECT_TRUE(form_.Memo2->viewport()->rect().contains(form_.Memo2->CharacterRect(fault)));
}

TEST_F(TextConversion, BothEntriesAreOffWhileTheBoxIsDisabled) {
    for (int i = 1; i <= 3; ++i) {
        TMemo* box = Box(i);
        box->setEnabled(false);
        std::unique_ptr<QMenu> off = Menu(box);
        EXPECT_FALSE(Entry(*off, kToDigits)->isEnabled()) << i;
        EXPECT_FALSE(Entry(*off, kToText)->isEnabled()) << i;
        box->setEnabled(true);
        // A second menu is built because the entries get their state when the menu is created.
        std::unique_ptr<QMenu> on = Menu(box);
        EXPECT_TRUE(Entry(*on, kToDigits)->isEnabled()) << i;
        EXPECT_TRUE(Entry(*on, kToText)->isEnabled()) << i;
    }
}

}  // namespace
