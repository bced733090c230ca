// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The key box's random key through the real window: Ctrl+R and the context menu entry.

#include <gtest/gtest.h>
#include <QMenu>
#include <QTest>
#include <memory>

#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tradiogroup.h"
#include "window/unit1.h"

namespace {

// Generates random keys in Memo2 of a shown TForm1, by Ctrl+R and by the context menu entry, and
// checks their length, digits, undo steps and availability. The length follows the text of Memo1
// and the digits follow the item chosen in RadioGroup1, so the tests set those first. Menus are
// built afresh for each look, since the entry's state depends on the boxes at that moment.
const QString kEntry = QString::fromUtf8("Zufallsschlüssel erzeugen");

class RandomKey : public testing::Test {
  protected:
    void SetUp() override {
        form_.show();
        form_.Memo2->setFocus();
    }

    // Returns null when the menu has no such entry, which is what the test of the other two boxes
    // expects.
    QAction* Entry(QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->text() == kEntry) {
                return action;
            }
        }
        return nullptr;
    }
    // A missing entry fails the check and then counts as off, so the null pointer is not followed.
    bool EntryEnabled() {
        std::unique_ptr<QMenu> menu(form_.Memo2->CreateContextMenu(nullptr));
        QAction* entry = Entry(*menu);
        EXPECT_NE(entry, nullptr);
        return entry != nullptr && entry->isEnabled();
    }
    void CtrlR(QWidget* box) { QTest::keyClick(box, Qt::Key_R, Qt::ControlModifier); }

    MessageRecorder recorder_;
    TForm1 form_;
};

struct FormatCase {
    int item;
    const char* alphabet;
};

TEST_F(RandomKey, FillsTheKeyBoxWithAsManyDigitsOfTheFormatAsTheBaseHasCharacters) {
    const FormatCase cases[] = {{0, "0123456789"}, {1, "01"}, {2, "0123456789ABCDEF"}};
    // 100,000 digits and the line break make 100,002 characters. The key must have that many
    // digits: CR and LF count towards its length but do not turn up in it.
    form_.Memo1->SetText(std::string(100'000, '1') + "\r\n");
    for (const FormatCase& c : cases) {
        form_.RadioGroup1->SetItemIndex(c.item);
        CtrlR(form_.Memo2);
        const std::string key = form_.Memo2->Text();
        EXPECT_EQ(key.size(), 100'002u);
        EXPECT_EQ(key.find_first_not_of(c.alphabet), std::string::npos) << c.alphabet;
        // Every digit of the format turns up in a key this long.
        for (const char* d = c.alphabet; *d != '\0'; ++d) {
            // A given hexadecimal digit is missing from a random key of this length with a chance
            // of (15/16)^100002, which is practically zero, so the check does not fail by
            // accident.
            EXPECT_NE(key.find(*d), std::string::npos) << *d;
        }
    }
    EXPECT_TRUE(recorder_.boxes.empty());
}

TEST_F(RandomKey, TwoKeysDifferAndUndoBringsTheOldKeyBack) {
    form_.Memo1->SetText(std::string(64, '1'));
    const std::string old = form_.Memo2->Text();
    std::unique_ptr<QMenu> menu(form_.Memo2->CreateContextMenu(nullptr));
    // The first key comes from the menu and the second from the shortcut, so both ways have to
    // feed the same undo history.
    Entry(*menu)->trigger();
    const std::string first = form_.Memo2->Text();
    CtrlR(form_.Memo2);
    const std::string second = form_.Memo2->Text();
    EXPECT_EQ(first.size(), 64u);
    EXPECT_NE(first, second);
    // Each key is one undo step: the first Ctrl+Z brings back the first key, the second the text
    // from before both.
    QTest::keyClick(form_.Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form_.Memo2->Text(), first);
    QTest::keyClick(form_.Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form_.Memo2->Text(), old);
}

TEST_F(RandomKey, IsOffWhileTheKeyBoxIsDisabledOrTheBaseBoxEmpty) {
    const std::string old = form_.Memo2->Text();
    EXPECT_TRUE(EntryEnabled());
    form_.Memo1->Clear();
    EXPECT_FALSE(EntryEnabled());
    // The shortcut is tried apart from the menu, because it reaches the box without a menu being
    // built.
    CtrlR(form_.Memo2);
    EXPECT_EQ(form_.Memo2->Text(), old);

    form_.Memo1->SetText("123");
    form_.Memo2->setEnabled(false);
    EXPECT_FALSE(EntryEnabled());
    CtrlR(form_.Memo2);
    EXPECT_EQ(form_.Memo2->Text(), old);
}

TEST_F(RandomKey, BelongsToTheKeyBoxOnly) {
    const std::string base = form_.Memo1->Text();
    const std::string result = form_.Memo3->Text();
    CtrlR(form_.Memo1);
    CtrlR(form_.Memo3);
    EXPECT_EQ(form_.Memo1->Text(), base);
    EXPECT_EQ(form_.Memo3->Text(), result);
    for (TMemo* box : {form_.Memo1, form_.Memo3}) {
        std::unique_ptr<QMenu> menu(box->CreateContextMenu(nullptr));
        EXPECT_EQ(Entry(*menu), nullptr);
    }
}

}  // namespace
