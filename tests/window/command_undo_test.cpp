// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the window that replaces a box's text leaves the replaced text one Ctrl+Z away
// in that box, and Ctrl+Y makes the command's text come back.

#include <gtest/gtest.h>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>

#include "tests/support/window_cases.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "window/choices.h"
#include "window/unit1.h"

namespace {

void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void Key(QWidget* box, Qt::Key key) {
    QTest::keyClick(box, key, Qt::ControlModifier);
}

// The caller owns the menu that CreateContextMenu returns, and the triggered action runs before
// unique_ptr deletes it. The text must match exactly; with no match the test is marked as failed
// but goes on.
void RunMenuEntry(TMemo* box, const QString& text) {
    const std::unique_ptr<QMenu> menu(box->CreateContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
}

// The functions get the form as an argument and capture nothing, because the table exists before
// the fixture builds a form. setUp brings the box to the text to be replaced, and command replaces
// it.
struct UndoCase {
    const char* name;
    std::function<TMemo*(TForm1&)> box;
    std::function<void(TForm1&)> setUp;
    std::function<void(TForm1&)> command;
};

void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandUndo : public testing::TestWithParam<UndoCase> {
  protected:
    void SetUp() override {
        ResetUnitStreams();
        form_.show();
    }

    MessageRecorder recorder_;
    TForm1 form_;
};

TEST_P(CommandUndo, CtrlZBringsBackWhatTheCommandReplacedAndCtrlYItsText) {
    const UndoCase& c = GetParam();
    c.setUp(form_);
    TMemo* box = c.box(form_);
    const std::string replaced = box->Text();
    c.command(form_);
    const std::string made = box->Text();
    // A command that left the text as it was would prove nothing about undo, so the test stops
    // here.
    ASSERT_NE(made, replaced);

    box->setFocus();
    Key(box, Qt::Key_Z);
    EXPECT_EQ(box->Text(), replaced);
    Key(box, Qt::Key_Y);
    EXPECT_EQ(box->Text(), made);
}

// The file a load reads, for as long as the test runs.
QTemporaryDir& Files() {
    // Made at the first call and removed at program exit; being a local static, it does not depend
    // on the order in which globals are set up.
    static QTemporaryDir dir;
    return dir;
}

const UndoCase kCases[] = {
    // The key box's toggle shows the saved key (empty here), not the fresh random key.
    {"toggle_after_a_random_key", [](TForm1& f) { return f.Memo2; },
     [](TForm1& f) {
         f.Memo1->SetText("1234567890");
         f.Memo2->setFocus();
         Key(f.Memo2, Qt::Key_R);
     },
     [](TForm1& f) { Click(f.BitBtn7); }},
    {"toggle_back_to_the_block_view", [](TForm1& f) { return f.Memo1; },
     [](TForm1& f) {
         // The first click groups the text and the typed digit changes the grouped view. The
         // second click brings back the saved stream, so the undo has to return the grouped text
         // with that digit in it.
         f.Memo1->SetText("1234567890");
         Click(f.BitBtn6);
         f.Memo1->setFocus();
         QTest::keyClicks(f.Memo1, "1");
     },
     [](TForm1& f) { Click(f.BitBtn6); }},
    {"preparation_cleans_the_base", [](TForm1& f) { return f.Memo1; },
     [](TForm1& f) {
         // Both texts are 11 characters long. A key longer than the base would skip the cleaning,
         // and the base would keep its blank.
         f.Memo1->SetText("12345 67890");
         f.Memo2->SetText("98765432100");
     },
     [](TForm1& f) { Click(f.BitBtn5); }},
    // Extended, emptied while the warning shows, then filled: one step back to the typed key.
    {"preparation_extends_and_cleans_the_key", [](TForm1& f) { return f.Memo2; },
     [](TForm1& f) {
         // The 5-character key is appended once to give "98 7698 76", 10 characters like the base,
         // so the cleaning still runs and leaves "98769876".
         f.RadioGroup3->SetItemIndex(AppendAgain);
         f.Memo1->SetText("1234567890");
         f.Memo2->SetText("98 76");
     },
     [](TForm1& f) { Click(f.BitBtn5); }},
    {"computation", [](TForm1& f) { return f.Memo3; },
     [](TForm1& f) {
         // Each pair of digits is added modulo 10 without a carry, so 9 + 1 gives 0 and the result
         // "2345678901" replaces the notes.
         f.Memo1->SetText("1234567890");
         f.Memo2->SetText("1111111111");
         Click(f.BitBtn5);
         f.Memo3->SetText("notes of mine");
     },
     [](TForm1& f) { Click(f.Button1); }},
    {"clear_button", [](TForm1& f) { return f.Memo1; },
     [](TForm1& f) { f.Memo1->SetText("a typed message"); }, [](TForm1& f) { Click(f.BitBtn1); }},
    {"reset", [](TForm1& f) { return f.Memo2; }, [](TForm1& f) { f.Memo2->SetText("a typed key"); },
     [](TForm1& f) { Click(f.BitBtn3); }},
    {"random_key", [](TForm1& f) { return f.Memo2; },
     [](TForm1& f) {
         f.Memo1->SetText("1234567890");
         f.Memo2->SetText("a typed key");
     },
     [](TForm1& f) {
         f.Memo2->setFocus();
         Key(f.Memo2, Qt::Key_R);
     }},
    {"load", [](TForm1& f) { return f.Memo1; },
     [](TForm1& f) {
         f.Memo1->SetText("a typed message");
         // The temporary ofstream closes at the end of this statement, so the file is complete
         // before the command reads it.
         std::ofstream(Files().filePath(QStringLiteral("stream")).toStdString()) << "4711\n";
     },
     [](TForm1& f) { f.Memo1->LoadFromFile(Files().filePath(QStringLiteral("stream"))); }},
    {"conversion", [](TForm1& f) { return f.Memo3; },
     [](TForm1& f) { f.Memo3->SetText("Treffen um acht"); },
     [](TForm1& f) { RunMenuEntry(f.Memo3, QStringLiteral("Text in Ziffern umwandeln")); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandUndo, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
