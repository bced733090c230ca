// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the user meets it: its layout and start values, the keyboard, the default
// outline, scrolling, and the compute command driven by real clicks.

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "tests/support/window_cases.h"
#include "toolkit/controlsettings.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/core/programtitle.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tgroupbox.h"
#include "toolkit/tlabel.h"
#include "toolkit/tpanel.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatictext.h"
#include "toolkit/tstatusbar.h"
#include "window/unit1.h"

namespace {

// Shows a real TForm1, waits until it is active and compares it with tables of layout, captions,
// fonts, key presses and computations. SetUp calls ResetUnitStreams before the form is shown,
// because the streams that Compute reads are globals and not part of the form. Keyboard builds on
// this fixture and swaps the buttons' click handlers for a recorder, so its tests see which button
// a key reached and not what the command does. KeyTable and Compute run one test per table row.
// Message boxes go to the recorder, where tests count them and read their text, title and icon.
class Window : public testing::Test {
  protected:
    void SetUp() override {
        ResetUnitStreams();
        form_.show();
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    }

    // Adds up the offsets of the parents on the way to the client area, so controls at different
    // depths can be compared. Memo1 lies at (8, 24) in GroupBox1, which lies at (16, 40), and that
    // gives (24, 64).
    QPoint InClient(const QWidget* control) const {
        return control->mapTo(form_.Client(), QPoint(0, 0));
    }

    MessageRecorder recorder_;
    TForm1 form_;
};

// ---------------------------------------------------------------------------------------------
// Layout and start values

struct Row {
    const char* name;
    const char* className;
    const char* parent;
    QRect bounds;  // in the parent
    // The position in the window's client area; it catches a parent that is shifted while the
    // child's own bounds still match.
    QPoint client;
    int tabOrder;  // -1: none
};

// The layout in the order the window creates its controls.
const Row kLayout[] = {
    {"Panel1", "TPanel", "Form1", {-8, 0, 985, 505}, {-8, 0}, 0},
    {"Label1", "TLabel", "Panel1", {32, 8, 483, 24}, {24, 8}, -1},
    {"GroupBox1", "TGroupBox", "Panel1", {24, 40, 457, 225}, {16, 40}, 0},
    {"Memo1", "TMemo", "GroupBox1", {8, 24, 433, 161}, {24, 64}, 0},
    {"BitBtn6", "TBitBtn", "GroupBox1", {256, 192, 185, 25}, {272, 232}, 1},
    {"GroupBox2", "TGroupBox", "Panel1", {24, 272, 457, 225}, {16, 272}, 1},
    {"Memo2", "TMemo", "GroupBox2", {8, 24, 433, 161}, {24, 296}, 0},
    {"BitBtn7", "TBitBtn", "GroupBox2", {256, 192, 185, 25}, {272, 464}, 1},
    {"GroupBox3", "TGroupBox", "Panel1", {488, 40, 473, 225}, {480, 40}, 2},
    {"Memo3", "TMemo", "GroupBox3", {16, 24, 441, 161}, {496, 64}, 0},
    {"BitBtn8", "TBitBtn", "GroupBox3", {272, 192, 185, 25}, {752, 232}, 1},
    {"GroupBox4", "TGroupBox", "Panel1", {488, 272, 473, 225}, {480, 272}, 3},
    {"RadioGroup1", "TRadioGroup", "GroupBox4", {16, 24, 121, 73}, {496, 296}, 0},
    {"RadioGroup2", "TRadioGroup", "GroupBox4", {152, 24, 129, 73}, {632, 296}, 1},
    {"GroupBox5", "TGroupBox", "GroupBox4", {16, 104, 441, 113}, {496, 376}, 2},
    {"BitBtn1", "TBitBtn", "GroupBox5", {8, 16, 201, 25}, {504, 392}, 0},
    {"BitBtn2", "TBitBtn", "GroupBox5", {8, 48, 201, 25}, {504, 424}, 1},
    {"BitBtn3", "TBitBtn", "GroupBox5", {232, 48, 201, 25}, {728, 424}, 2},
    {"Button1", "TButton", "GroupBox5", {232, 16, 201, 25}, {728, 392}, 3},
    {"BitBtn5", "TBitBtn", "GroupBox5", {8, 80, 201, 25}, {504, 456}, 4},
    {"BitBtn4", "TBitBtn", "GroupBox4", {248, 184, 201, 25}, {728, 456}, 3},
    {"RadioGroup3", "TRadioGroup", "GroupBox4", {304, 24, 145, 73}, {784, 296}, 4},
    {"StaticText1", "TStaticText", "Panel1", {784, 16, 72, 17}, {776, 16}, 4},
    {"StaticText2", "TStaticText", "Panel1", {864, 16, 58, 17}, {856, 16}, 5},
    {"StaticText3", "TStaticText", "Panel1", {544, 16, 79, 17}, {536, 16}, 6},
    {"StaticText4", "TStaticText", "Panel1", {648, 16, 58, 17}, {640, 16}, 7},
    {"StatusBar1", "TStatusBar", "Form1", {0, 508, 980, 19}, {0, 508}, -1},
};

TEST_F(Window, EveryControlSitsWhereTheLayoutPutsIt) {
    // Groups the controls by parent in the order of the table, for the stacking check after the
    // loop.
    std::map<const QWidget*, std::vector<const QWidget*>> createdIn;
    for (const Row& row : kLayout) {
        SCOPED_TRACE(row.name);
        const auto* control = form_.findChild<QWidget*>(QLatin1String(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), row.className);
        const QWidget* parent = control->parentWidget();
        // The children of the client widget appear in the table under Form1, so that widget is
        // translated to the form's name; other parents are compared by their own name.
        EXPECT_EQ(parent == form_.Client() ? QStringLiteral("Form1") : parent->objectName(),
                  QLatin1String(row.parent));
        EXPECT_EQ(InClient(control), row.client);
        EXPECT_EQ(TabOrder(control), row.tabOrder);
        if (qobject_cast<const QLabel*>(control) != nullptr) {
            // Labels and static texts are sized to their text; the stand-in faces may make them
            // a little larger than the layout's, never smaller.
            EXPECT_EQ(control->pos(), row.bounds.topLeft());
            EXPECT_GE(control->width(), row.bounds.width());
            EXPECT_LE(control->width(), row.bounds.width() + 4);
            EXPECT_GE(control->height(), row.bounds.height());
        } else {
            EXPECT_EQ(control->geometry(), row.bounds);
        }
        createdIn[parent].push_back(control);
    }
    // Creation order within each parent is also the stacking order: later lies above.
    for (const auto& [parent, controls] : createdIn) {
        // Qt keeps the child list in stacking order, and raising or lowering a widget moves it
        // there. Children that the table does not list are left out, so the two lists can be
        // compared directly.
        std::vector<const QWidget*> children;
        for (const QObject* child : parent->children()) {
            if (std::find(controls.begin(), controls.end(), child) != controls.end()) {
                children.push_back(static_cast<const QWidget*>(child));
            }
        }
        EXPECT_EQ(children, controls) << parent->objectName().toStdString();
    }
}

TEST_F(Window, StartsWithTheCaptionsTextsAndChoicesOfItsLayout) {
    EXPECT_EQ(form_.Caption(),
              ToCp1252(u"MODULO-Rechner für Addition sowie Subtraktion - oder: Quorvel"));
    EXPECT_EQ(form_.size(), QSize(980, 527));
    EXPECT_EQ(form_.pos(), QPoint(232, 156));
    EXPECT_TRUE(form_.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form_.windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(form_.Memo1->Text(), "59797179496579409294971\r\n");
    EXPECT_EQ(form_.Memo2->Text(), "271744615590217364418855027136\r\n");
    EXPECT_EQ(form_.Memo3->Text(), "????? ????? ...\r\n");
    // 23 digits plus CR and LF: the line break is part of the box's text and counts towards its
    // length.
    EXPECT_EQ(form_.Memo1->Text().size(), 25u);

    EXPECT_EQ(form_.Label1->Caption(),
              ToCp1252(u"Universeller MODULO-Rechner für große Datenströme"));
    const std::pair<TGroupBox*, const char*> frames[] = {{form_.GroupBox1, "Eingabezahlenstrom"},
                                                         {form_.GroupBox2, "2. Summand"},
                                                         {form_.GroupBox3, "Ausgabe-Zifffernstrom"},
                                                         {form_.GroupBox4, "Steuerung"},
                                                         {form_.GroupBox5, "Funktionen"}};
    for (const auto& [frame, caption] : frames) {
        EXPECT_EQ(frame->Caption(), caption);
    }
    EXPECT_EQ(form_.StaticText1->Caption(), "begonnen am:");
    EXPECT_EQ(form_.StaticText2->Caption(), "15.09.2016");
    EXPECT_EQ(form_.StaticText3->Caption(), "Aktueller Stand:");
    EXPECT_EQ(form_.StaticText4->Caption(), "03.11.2016");

    struct ButtonRow {
        TButton* button;
        // The captions are UTF-16 here and go through ToCp1252 for the comparison, because
        // Caption() returns code page 1252 bytes and the umlauts would differ. The plain ASCII
        // captions above are the same in both.
        const char16_t* caption;
        bool enabled;
    };
    const ButtonRow buttons[] = {
        {form_.BitBtn6, u"Fünfer-Gruppen schalten", true},
        {form_.BitBtn7, u"Fünfer-Gruppen schalten", true},
        {form_.BitBtn8, u"Fünfer-Gruppen schalten", true},
        {form_.BitBtn1, u"Basis-Zahlenstrom löschen", true},
        {form_.BitBtn2, u"Additions-Zahlenstrom löschen", true},
        {form_.BitBtn3, u"&Wiederholen", true},
        {form_.Button1, u"Addieren", false},
        {form_.BitBtn5, u"ALLES klar?", true},
        {form_.BitBtn4, u"S&chließen", true},
    };
    for (const ButtonRow& row : buttons) {
        EXPECT_EQ(row.button->Caption(), ToCp1252(row.caption));
        EXPECT_EQ(row.button->isEnabled(), row.enabled) << row.button->objectName().toStdString();
    }
    const std::pair<TBitBtn*, BitBtnKind> kinds[] = {
        {form_.BitBtn6, bkOK},  {form_.BitBtn7, bkOK},    {form_.BitBtn8, bkOK},
        {form_.BitBtn1, bkNo},  {form_.BitBtn2, bkNo},    {form_.BitBtn3, bkRetry},
        {form_.BitBtn5, bkYes}, {form_.BitBtn4, bkClose},
    };
    for (const auto& [button, kind] : kinds) {
        EXPECT_EQ(button->Kind(), kind) << button->objectName().toStdString();
    }

    struct GroupRow {
        TRadioGroup* group;
        const char16_t* caption;
        std::vector<const char16_t*> items;
        // -1 means that no item is chosen. The loop below then expects every item to be unchecked,
        // since i never equals -1.
        int itemIndex;
    };
    const GroupRow groups[] = {
        {form_.RadioGroup1, u"Zahlenformat", {u"Dezimal", u"Binär", u"Hexadezimal"}, 0},
        {form_.RadioGroup2, u"Operations-Richtung", {u"Addition", u"Subtraktion"}, 0},
        {form_.RadioGroup3, u"Schlüssel zu kurz?", {u"erneut anhängen", u"warten auf Ziffern"}, -1},
    };
    for (const GroupRow& row : groups) {
        EXPECT_EQ(row.group->Caption(), ToCp1252(row.caption));
        ASSERT_EQ(row.group->ItemCount(), static_cast<int>(row.items.size()));
        for (int i = 0; i < row.group->ItemCount(); ++i) {
            EXPECT_EQ(row.group->Item(i)->text(), QString::fromUtf16(row.items[i]));
            EXPECT_EQ(row.group->Item(i)->isChecked(), i == row.itemIndex);
        }
        EXPECT_EQ(row.group->ItemIndex(), row.itemIndex);
    }

    // The widths also fix where a panel begins: the first eight add up to 780, which the scrolling
    // test uses as the left edge of the last one.
    const std::pair<const char16_t*, int> panels[] = {{u"Zahlensystem:", 100},
                                                      {u"Dezimal", 100},
                                                      {u"Mathematisches Verfahren:", 160},
                                                      {u"Addition", 100},
                                                      {u"Schlüssellänge hinreichend?:", 145},
                                                      {u"derzeit JA!!!", 75},
                                                      {u"", 50},
                                                      {u"", 50},
                                                      {u"", 50}};
    ASSERT_EQ(form_.StatusBar1->PanelCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(form_.StatusBar1->PanelText(i), ToCp1252(panels[i].first)) << i;
        EXPECT_EQ(form_.StatusBar1->PanelWidth(i), panels[i].second) << i;
    }

    // Memo1 is the first stop because Panel1, GroupBox1 and Memo1 each have tab position 0 in
    // their parent.
    EXPECT_TRUE(form_.Memo1->hasFocus());
}

TEST_F(Window, FontsAndColoursOfTheLayout) {
    struct FontRow {
        QWidget* control;
        const char* face;  // the free face that stands in
        int pixels;
        bool bold;
        bool italic;
        QColor text;
        QColor background;  // invalid: the desktop's
    };
    // Taken from the application's palette and not written as a fixed colour, so that the rows
    // hold under any desktop theme.
    const QColor desktopText = QPalette().color(QPalette::WindowText);
    const FontRow rows[] = {
        {form_.Label1, "Liberation Serif", 21, true, true, clMaroon, {}},
        {form_.StaticText1, "Liberation Sans", 11, false, false, desktopText, {}},
        {form_.StaticText2, "Liberation Sans", 11, false, false, clGreen, {}},
        {form_.StaticText4, "Liberation Sans", 11, false, false, clRed, {}},
        {form_.BitBtn6, "Liberation Sans", 11, false, false, desktopText, {}},
        {form_.RadioGroup1->Item(1), "Liberation Sans", 11, false, false, desktopText, {}},
        {form_.Memo1, "Liberation Mono", 19, true, false, clYellow, clNavy},
        {form_.Memo2, "Liberation Mono", 19, true, false, clYellow, clMaroon},
        {form_.Memo3, "Liberation Mono", 19, true, false, clWhite, clBlack},
    };
    for (const FontRow& row : rows) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        const QFontInfo font(row.control->font());
        EXPECT_EQ(font.family(), QLatin1String(row.face));
        EXPECT_EQ(font.pixelSize(), row.pixels);
        EXPECT_EQ(font.bold(), row.bold);
        EXPECT_EQ(font.italic(), row.italic);
        // The colour of a memo's text is read from the Text role, which goes with the Base
        // background; the other controls in the table are checked by WindowText.
        const QPalette::ColorRole textRole =
            qobject_cast<TMemo*>(row.control) != nullptr ? QPalette::Text : QPalette::WindowText;
        EXPECT_EQ(row.control->palette().color(textRole), row.text);
        // Rows with an empty colour set no background of their own, so there is nothing to
        // compare.
        if (row.background.isValid()) {
            EXPECT_EQ(row.control->palette().color(QPalette::Base), row.background);
        }
    }
}

// Every text the program writes into a status panel, gathered by running the commands that
// write them, fits inside the panel's bevel in the status bar's font.
TEST_F(Window, EveryStatusPanelTextFitsItsPanel) {
    TStatusBar* bar = form_.StatusBar1;
    // Panel number and text form the key, so a text that stays the same over several commands is
    // measured once.
    std::set<std::pair<int, std::string>> shown;
    // Has to run after each command, because the next one may overwrite a panel and its old text
    // would go unmeasured.
    const auto collect = [&] {
        for (int i = 0; i < bar->PanelCount(); ++i) {
            shown.emplace(i, bar->PanelText(i));
        }
    };
    const auto choose = [](TRadioGroup* group, int item) {
        QRadioButton* radio = group->Item(item);
        // Clicks near the left edge, on the indicator. The middle of a wide radio button can lie
        // outside the area that takes clicks.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    };
    collect();
    // Starts at 1 because format 0 is the start value, and the first collect has already taken its
    // texts.
    for (int format = 1; format < form_.RadioGroup1->ItemCount(); ++format) {
        choose(form_.RadioGroup1, format);
        collect();
    }
    choose(form_.RadioGroup2, 1);
    collect();
    // The preparation answers "JA" for a key that covers the base and "NEIN" for one that does
    // not.
    form_.Memo1->SetText("12345");
    // Two key digits cannot cover five base digits, so panel 5 must say NEIN. The second round
    // swaps the lengths to get JA.
    form_.Memo2->SetText("12");
    QTest::mouseClick(form_.BitBtn5, Qt::LeftButton);
    ASSERT_EQ(bar->PanelText(5), "NEIN");
    collect();
    QTest::mouseClick(form_.BitBtn3, Qt::LeftButton);
    form_.Memo1->SetText("12");
    form_.Memo2->SetText("12345");
    QTest::mouseClick(form_.BitBtn5, Qt::LeftButton);
    collect();
    ASSERT_EQ(bar->PanelText(5), "JA");

    const QFontMetrics metrics(bar->font());
    for (const auto& [panel, text] : shown) {
        // The text is turned back from code page 1252 before it is measured, or the umlauts would
        // be measured as other characters.
        EXPECT_LE(metrics.horizontalAdvance(FromCp1252(text)), bar->PanelTextRect(panel).width())
            << "panel " << panel << ": " << text;
    }
}

TEST_F(Window, TitleBarIconIsOneLargePictureWithAPaletteAndAMaskHandedOnAtDesktopSizes) {
    QList<QSize> sizes = form_.windowIcon().availableSizes();
    // Sorted by width so that the comparison does not depend on the order in which the icon lists
    // its sizes.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(
        sizes,
        (QList<QSize>{
            {16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    const QPixmap small = form_.windowIcon().pixmap(QSize(16, 16));
    EXPECT_EQ(small.size(), QSize(16, 16));
    // A clear corner and an opaque centre show that the mask survives the scaling down to 16
    // pixels.
    EXPECT_EQ(qAlpha(small.toImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.toImage().pixel(8, 8)), 255);
    // Loads the picture from the resources directly, since the window icon hands on scaled sizes
    // and not the original.
    const QImage icon(QStringLiteral(":/icons/window.png"));
    EXPECT_EQ(icon.size(), QSize(1109, 1109));
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 256);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // outside the dial
    EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

class Keyboard : public Window {
  protected:
    void SetUp() override {
        // Comes first so that the window is shown and active before a key is sent.
        Window::SetUp();
        // The buttons report their clicks here instead of running the commands, so that each
        // key shows which button it reached.
        for (TButton* button : form_.findChildren<TButton*>()) {
            // Replacing OnClick affects commands that run through the event. BitBtn4 closes the
            // window by its kind, so that still works with the recorder in place.
            button->OnClick = [this](QObject* sender) {
                clicked_.push_back(sender->objectName().toStdString());
            };
        }
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }
    std::string FocusedName() const {
        QWidget* focused = Focused();
        if (focused == nullptr) {
            return "nothing";
        }
        // Names a radio item by its group and index, as in "RadioGroup1[0]". Other controls go by
        // their object name, and "nothing" stands for no focus at all.
        if (auto* group = qobject_cast<TRadioGroup*>(focused->parentWidget())) {
            for (int i = 0; i < group->ItemCount(); ++i) {
                if (group->Item(i) == focused) {
                    return group->objectName().toStdString() + "[" + std::to_string(i) + "]";
                }
            }
        }
        return focused->objectName().toStdString();
    }
    // Keys go to the focused control, or to the window when no control has the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = Focused() != nullptr ? Focused() : &form_;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // The name is noted after each step, so the control where the walk starts is not in the list
    // unless the walk comes back to it.
    std::vector<std::string> Walk(int steps, bool forward) {
        std::vector<std::string> names;
        for (int i = 0; i < steps; ++i) {
            // Going back uses Backtab with Shift held, which is what Qt delivers for Shift+Tab.
            Press(forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
            names.push_back(FocusedName());
        }
        return names;
    }

    std::vector<std::string> clicked_;
};

TEST_F(Keyboard, TabWalksTheStopsAndPassesOverWhatCannotTakeTheFocus) {
    // At start Button1 is disabled and RadioGroup3 has no choice.
    const std::vector<std::string> atStart = {
        "BitBtn6", "Memo2",   "BitBtn7", "Memo3",   "BitBtn8", "RadioGroup1[0]", "RadioGroup2[0]",
        "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn5", "BitBtn4", "Memo1"};
    EXPECT_EQ(FocusedName(), "Memo1");
    // There are 13 stops, so the thirteenth step comes back to Memo1 and closes the circle.
    EXPECT_EQ(Walk(13, true), atStart);
    // The forward list ends with Memo1, where the backward walk begins. It is skipped at the front
    // by the + 1 and added at the end, so the walk starts with BitBtn4 and ends with Memo1.
    std::vector<std::string> backwards(atStart.rbegin() + 1, atStart.rend());
    backwards.push_back("Memo1");
    EXPECT_EQ(Walk(13, false), backwards);

    form_.Button1->setEnabled(true);
    // Having a choice makes RadioGroup3 a stop at its chosen item. Button1 joins between BitBtn3
    // and BitBtn5, and RadioGroup2 drops out because it is disabled.
    form_.RadioGroup3->SetItemIndex(1);
    form_.RadioGroup2->setEnabled(false);
    form_.BitBtn8->setFocus();
    EXPECT_EQ(Walk(7, true),
              (std::vector<std::string>{"RadioGroup1[0]", "BitBtn1", "BitBtn2", "BitBtn3",
                                        "Button1", "BitBtn5", "BitBtn4"}));
    EXPECT_EQ(Walk(2, true), (std::vector<std::string>{"RadioGroup3[1]", "Memo1"}));
    EXPECT_TRUE(clicked_.empty());
}

struct KeyCase {
    const char* name;
    const char* focus;  // a control, or a radio group for its chosen item
    int key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> clicked;
    std::string typed = {};  // what a focused box gets before its text
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failure messages
// in place of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyTable : public Keyboard, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, ReachesTheRightButton) {
    const KeyCase& c = GetParam();
    auto* focus = form_.findChild<QWidget*>(QLatin1String(c.focus));
    if (auto* group = qobject_cast<TRadioGroup*>(focus)) {
        // A group itself does not take the key; its chosen item does. The group therefore needs a
        // choice, as RadioGroup1 and RadioGroup2 have at the start.
        focus = group->Item(group->ItemIndex());
    }
    focus->setFocus();
    auto* box = qobject_cast<TMemo*>(focus);
    // When the focus is not on a box, Memo1 is watched, to show that the key did not end up as
    // typed text there.
    if (box == nullptr) {
        box = form_.Memo1;
    }
    const std::string before = box->Text();  // the caret stands at its start
    Press(c.key, c.modifiers);
    EXPECT_EQ(clicked_, c.clicked);
    // The typed text comes first because the caret stands at position 0 when the key arrives.
    EXPECT_EQ(box->Text(), c.typed + before);
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Enter on a radio item goes to BitBtn6, the first of the default buttons in tab order, and Escape
// goes to BitBtn1, the first cancel button, even with the focus on BitBtn5. W is the access key in
// "&Wiederholen" on BitBtn3: on a button or a radio item it works alone, while in a box the letter
// is typed and Alt is needed to reach the button. Ctrl makes neither W nor Escape click anything.
INSTANTIATE_TEST_SUITE_P(
    Window, KeyTable,
    testing::Values(
        KeyCase{"EnterOnAButtonClicksIt", "BitBtn2", Qt::Key_Return, kNone, {"BitBtn2"}},
        KeyCase{"KeypadEnterToo", "BitBtn3", Qt::Key_Enter, Qt::KeypadModifier, {"BitBtn3"}},
        KeyCase{"EnterOnARadioItemClicksTheFirstDefaultButton",
                "RadioGroup2",
                Qt::Key_Return,
                kNone,
                {"BitBtn6"}},
        KeyCase{"ShiftEnterOnAButtonDoesNothing", "BitBtn2", Qt::Key_Return, Qt::ShiftModifier, {}},
        KeyCase{"EnterInABoxStartsANewLine", "Memo2", Qt::Key_Return, kNone, {}, "\r\n"},
        KeyCase{"EscapeOnAButtonClicksTheFirstCancelButton",
                "BitBtn5",
                Qt::Key_Escape,
                kNone,
                {"BitBtn1"}},
        KeyCase{"EscapeOnARadioItemToo", "RadioGroup1", Qt::Key_Escape, kNone, {"BitBtn1"}},
        KeyCase{"EscapeInABoxDoesNothing", "Memo1", Qt::Key_Escape, kNone, {}},
        KeyCase{"CtrlEscapeDoesNothing", "BitBtn5", Qt::Key_Escape, Qt::ControlModifier, {}},
        KeyCase{"AltWInABoxClicksBitBtn3", "Memo1", Qt::Key_W, Qt::AltModifier, {"BitBtn3"}},
        KeyCase{
            "AltShiftWToo", "BitBtn6", Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier, {"BitBtn3"}},
        KeyCase{"WAloneOnAButton", "BitBtn1", Qt::Key_W, kNone, {"BitBtn3"}},
        KeyCase{"WAloneOnARadioItem", "RadioGroup1", Qt::Key_W, kNone, {"BitBtn3"}},
        KeyCase{"WAloneInABoxIsTyped", "Memo3", Qt::Key_W, kNone, {}, "w"},
        KeyCase{"CtrlWIsNoAccessKey", "BitBtn1", Qt::Key_W, Qt::ControlModifier, {}},
        KeyCase{"SpaceOnAButtonClicksIt", "BitBtn7", Qt::Key_Space, kNone, {"BitBtn7"}},
        KeyCase{"ALetterOfNoCaptionDoesNothing", "BitBtn1", Qt::Key_X, Qt::AltModifier, {}}),
    RowName());

TEST_F(Keyboard, EscapeFallsBackToTheSecondCancelButtonAndThenToNothing) {
    form_.BitBtn5->setFocus();
    form_.BitBtn1->setEnabled(false);
    Press(Qt::Key_Escape);
    // With both cancel buttons off, the second Escape finds no target, so the list keeps the one
    // entry from the first.
    form_.BitBtn2->setEnabled(false);
    Press(Qt::Key_Escape);
    EXPECT_EQ(clicked_, std::vector<std::string>{"BitBtn2"});
}

TEST_F(Keyboard, DisablingTheFocusedButtonLeavesNoControlFocused) {
    form_.BitBtn1->setFocus();
    form_.BitBtn1->setEnabled(false);
    // Plain Qt would pass the focus on to the next widget when the focused one is disabled; here
    // the window must be left without a focused control.
    EXPECT_EQ(FocusedName(), "nothing");
    EXPECT_TRUE(form_.BitBtn6->isDefault());  // the outline is back on the default buttons
    // With no focus the keys go to the window. Enter reaches the first default button, Escape
    // passes over the disabled BitBtn1 to BitBtn2, and W works without Alt because no box would
    // take it as text.
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    Press(Qt::Key_W);
    EXPECT_EQ(clicked_, (std::vector<std::string>{"BitBtn6", "BitBtn2", "BitBtn3"}));
    // From no focus, Tab starts at the first stop and not behind the button that was disabled.
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusedName(), "Memo1");
}

TEST_F(Keyboard, AccessKeysCloseAndNeverReachADisabledButton) {
    form_.BitBtn3->setEnabled(false);
    // The key belongs to a disabled button, so it must neither click that button nor pass to
    // another one.
    Press(Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(clicked_.empty());
    EXPECT_TRUE(form_.isVisible());

    // Takes the focus out of Memo1, where a plain C would be typed and not treated as the access
    // key of "S&chließen".
    form_.BitBtn6->setFocus();
    Press(Qt::Key_C);  // BitBtn4's kind closes the window and raises no click event
    EXPECT_FALSE(form_.isVisible());
    EXPECT_TRUE(clicked_.empty());
}

TEST_F(Keyboard, AltF4ClosesTheWindowFromAnyControl) {
    Press(Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form_.isVisible());
    EXPECT_TRUE(clicked_.empty());
}

TEST_F(Keyboard, ArrowsOnARadioItemChooseAndRaiseTheGroupsClickEvent) {
    std::vector<int> seen;
    // The index is read inside the handler, so the list also shows that the choice had already
    // changed when the event was raised.
    form_.RadioGroup1->OnClick = [&](QObject*) { seen.push_back(form_.RadioGroup1->ItemIndex()); };
    form_.RadioGroup1->Item(0)->setFocus();
    // Up from item 0 wraps to 2, Right from 2 wraps to 0, and Down goes on to 1, which gives the
    // sequence 2, 0, 1.
    Press(Qt::Key_Up);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(FocusedName(), "RadioGroup1[1]");
    Press(Qt::Key_Space);  // on the chosen item: no change, no event
    EXPECT_EQ(seen.size(), 3u);

    form_.RadioGroup2->setEnabled(false);
    // A click on an item of a disabled group must leave the choice at 0.
    QTest::mouseClick(form_.RadioGroup2->Item(1), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(form_.RadioGroup2->ItemIndex(), 0);
}

TEST_F(Keyboard, DefaultButtonsAreOutlinedWhileTheFocusIsNotOnAButton) {
    const auto outlined = [&] {
        std::vector<std::string> names;
        for (TButton* button : form_.findChildren<TButton*>()) {
            if (button->isDefault()) {
                names.push_back(button->objectName().toStdString());
            }
        }
        // findChildren follows the object tree, where BitBtn5 comes after BitBtn8, so the names
        // are sorted to match the list below.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> defaults = {"BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"};
    EXPECT_EQ(outlined(), defaults);  // focus in Memo1
    form_.BitBtn1->setFocus();
    // A focused button takes the outline for itself, even one that is not among the defaults, and
    // the four default buttons lose it until the focus leaves the buttons.
    EXPECT_EQ(outlined(), std::vector<std::string>{"BitBtn1"});
    form_.BitBtn7->setFocus();
    EXPECT_EQ(outlined(), std::vector<std::string>{"BitBtn7"});
    form_.RadioGroup1->Item(0)->setFocus();
    EXPECT_EQ(outlined(), defaults);
}

// ---------------------------------------------------------------------------------------------
// Size and scrolling

TEST_F(Window, ScrollBarsAppearBelowTheContentSizeAndControlsStayPut) {
    QScrollArea* area = form_.ScrollArea();
    const auto bars = [&] {
        QApplication::processEvents();  // the scroll area lays out its bars when it gets to it
        return std::pair(area->horizontalScrollBar()->isVisible(),
                         area->verticalScrollBar()->isVisible());
    };
    EXPECT_EQ(bars(), std::pair(false, false));

    form_.resize(1200, 700);
    EXPECT_EQ(bars(), std::pair(false, false));
    EXPECT_EQ(InClient(form_.Memo3), QPoint(496, 64));
    // The status bar stays at the lower edge and takes the full width, 700 - 19 = 681, while the
    // other controls keep their places.
    EXPECT_EQ(form_.StatusBar1->geometry(), QRect(0, 681, 1200, 19));
    // The last panel begins where the eight before it end, at 780, and takes the rest of the bar:
    // 1200 - 780 = 420.
    EXPECT_EQ(form_.StatusBar1->PanelRect(8), QRect(780, 0, 420, 19));

    form_.resize(977, 524);  // exactly the content: still no bars
    EXPECT_EQ(bars(), std::pair(false, false));
    // One pixel too narrow, with height to spare. The horizontal bar takes some of the height, and
    // in a window that just fits this would bring up the vertical bar as well.
    form_.resize(976, 700);
    EXPECT_EQ(bars(), std::pair(true, false));
    form_.resize(1200, 523);
    EXPECT_EQ(bars(), std::pair(false, true));

    // The whole content scrolls, the status bar with it.
    form_.resize(600, 300);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    EXPECT_EQ(bars(), std::pair(true, true));
    // Scrolled to both ends, the lower right corner of the 977 pixel wide content must meet the
    // corner of the viewport. A status bar fixed to the window would not move with it.
    const QPoint bar = form_.StatusBar1->mapTo(&form_, QPoint(0, 0));
    EXPECT_EQ(bar.y() + form_.StatusBar1->height(), area->viewport()->height());
    EXPECT_EQ(bar.x() + 977, area->viewport()->width());

    // The control that gets the focus is scrolled into view.
    form_.BitBtn4->setFocus();
    // The view is at the lower right, near BitBtn4, so focusing Memo1 at the upper left has to
    // scroll back in both directions.
    form_.Memo1->setFocus();
    const QRect memo(form_.Memo1->mapTo(area->viewport(), QPoint(0, 0)), form_.Memo1->size());
    EXPECT_TRUE(area->viewport()->rect().contains(memo)) << memo.x() << "," << memo.y();
}

// ---------------------------------------------------------------------------------------------
// The compute command

const std::string kNotBinary =
    ToCp1252(u"... der Ziffernstrom einer der Eingabestrings enthält keine Binärzahlen!");
// Expected when the key ends before the base does. The decimal rows still leave the digits worked
// out so far in the result stream, as "57" for base 123 and key 45, while the hexadecimal rows
// leave it empty.
const std::string kKeyTooShort =
    ToCp1252(u"... fügen Sie selbst in der Key-Box weitere Ziffern ein!");

// Puts the rejected text in quotes: "A" for a decimal digit, "$G" for a hexadecimal one, "#13" for
// a carriage return. The message ends in a full stop, unlike the two constants above, and Compute
// tells errors from warnings by that.
std::string ConversionError(std::string_view text) {
    std::string message = "'";
    message += text;
    message += ToCp1252(u"' ist kein gültiger Integerwert.");
    return message;
}

struct ComputeCase {
    const char* name;
    int format;
    int direction;
    std::string base;
    std::string key;
    std::string memo3;         // "" with a box: Memo3 keeps its text
    std::string box;           // the text of the one box shown, "" for none
    // Can hold digits even when a box is shown. For base 12A4 and key 1111 the command stops at
    // the A after writing 23, and Memo3 is not updated.
    std::string resultStream;  // after the command
};

void PrintTo(const ComputeCase& c, std::ostream* out) {
    *out << c.name;
}

// A text that no computation yields, so finding it in Memo3 proves that the command did not write
// there.
const std::string kKept = "(kept)";

class Compute : public Window, public testing::WithParamInterface<ComputeCase> {};

TEST_P(Compute, CombinesTheBoxesAsTheyStand) {
    const ComputeCase& c = GetParam();
    form_.RadioGroup1->SetItemIndex(c.format);
    form_.RadioGroup2->SetItemIndex(c.direction);
    form_.Memo1->SetText(c.base);
    form_.Memo2->SetText(c.key);
    form_.Memo3->SetText(kKept);
    std::string memo3WhileBoxOpen;
    // Runs while the box is open and notes what the user would see behind it. Without this, a
    // Memo3 that was emptied and restored later would go unnoticed.
    recorder_.onOpen = [&](const MessageBox&) { memo3WhileBoxOpen = form_.Memo3->Text(); };

    // Enabled by hand so that the command runs without a preparation by BitBtn5 and meets unfit
    // texts, such as a key that is too short, itself.
    form_.Button1->setEnabled(true);
    QTest::mouseClick(form_.Button1, Qt::LeftButton);

    // The command switches its button off again whether it succeeds or fails, so each further run
    // needs it enabled anew.
    EXPECT_FALSE(form_.Button1->isEnabled());
    // Both streams must hold the boxes' text unchanged, with line breaks, blanks and the part of
    // the key beyond the base.
    EXPECT_EQ(BaseStream, c.base);
    EXPECT_EQ(KeyStream, c.key);
    EXPECT_EQ(ResultStream, c.resultStream);
    // With a box shown the row's memo3 is not consulted, because the text set before the command
    // has to remain.
    EXPECT_EQ(form_.Memo3->Text(), c.box.empty() ? c.memo3 : kKept);
    if (c.box.empty()) {
        EXPECT_TRUE(recorder_.boxes.empty());
    } else {
        ASSERT_EQ(recorder_.boxes.size(), 1u);
        EXPECT_EQ(recorder_.boxes[0].text, c.box);
        EXPECT_EQ(memo3WhileBoxOpen, kKept);
        // Conversion errors end in a full stop and the two warnings in an exclamation mark. Errors
        // carry the program title and the stop icon; warnings carry "Achtung!!!" and no icon.
        const bool error = c.box.back() == '.';
        EXPECT_EQ(recorder_.boxes[0].title, error ? ProgramTitle() : "Achtung!!!");
        EXPECT_EQ(recorder_.boxes[0].icon, error ? MessageIcon::Stop : MessageIcon::None);
    }
    // The command touches no caption, choice or status panel.
    EXPECT_EQ(form_.Button1->Caption(), "Addieren");
    EXPECT_EQ(form_.StatusBar1->PanelText(5), "derzeit JA!!!");
}

// Item numbers of RadioGroup1 and RadioGroup2, so that the table rows can be read without counting
// items.
constexpr int kDec = 0, kBin = 1, kHex = 2, kAdd = 0, kSub = 1;

// Long enough for the result to be written in several pieces, so that what fails lies in one
// after the first.
std::string Long(char digit) {
    // The long rows join one or two such runs with a short tail, so the deciding digit lies
    // 300,000 or more characters in. Their expected results repeat the short rows behind a long
    // run, such as 1 + 1 = 2 before "57".
    return std::string(300'000, digit);
}

// Digits combine one by one without a carry. Decimal addition works modulo 10, so 0 + 9 gives 9
// and 1 + 9 gives 0; subtraction reverses it, 0 - 9 giving 1. Hexadecimal works modulo 16: F + B
// is 26 and gives A, 9 + F is 24 and gives 8. Binary is exclusive or in both directions. "12x0"
// reports the x although the 2 stands before it, since every position is converted before the
// binary check.
INSTANTIATE_TEST_SUITE_P(
    Window, Compute,
    testing::Values(
        ComputeCase{"DecimalAdditionIgnoresTheLongerKeysTail", kDec, kAdd, "0123456789",
                    "99999999997", "9012345678", "", "9012345678"},
        ComputeCase{"DecimalSubtractionGivesTheBaseBack", kDec, kSub, "9012345678", "99999999997",
                    "0123456789", "", "0123456789"},
        ComputeCase{"BinaryIsExclusiveOrEitherWay", kBin, kSub, "01101", "1100111", "10100", "",
                    "10100"},
        ComputeCase{"HexadecimalMixesCasesAndWritesUpperCase", kHex, kAdd, "aF09", "1b7Fe", "BA78",
                    "", "BA78"},
        ComputeCase{"EmptyBaseEmptiesMemo3", kHex, kSub, "", "12", "", "", ""},
        ComputeCase{"HexadecimalKeyShorterIsReported", kHex, kAdd, "123", "12", kKept, kKeyTooShort,
                    ""},
        ComputeCase{"DecimalKeyShorterIsReportedAfterTheDigitsBeforeIt", kDec, kAdd, "123", "45",
                    kKept, kKeyTooShort, "57"},
        ComputeCase{"EmptyKeyIsReported", kBin, kAdd, "1", "", kKept, kKeyTooShort, ""},
        ComputeCase{"NotBinaryWarns", kBin, kAdd, "0120", "1111", kKept, kNotBinary, ""},
        ComputeCase{"BinaryCheckConvertsEveryPositionFirst", kBin, kAdd, "12x0", "0000", kKept,
                    ConversionError("x"), ""},
        ComputeCase{"BadDigitEndsTheCommandWithTheDigitsBeforeIt", kDec, kAdd, "12A4", "1111",
                    kKept, ConversionError("A"), "23"},
        ComputeCase{"HexadecimalErrorNamesTheDollarText", kHex, kAdd, "1G", "11", kKept,
                    ConversionError("$G"), "2"},
        ComputeCase{"StartTextsFailAtTheCarriageReturn", kDec, kAdd, "59797179496579409294971\r\n",
                    "271744615590217364418855027136\r\n", kKept, ConversionError("#13"),
                    "76861530945590135635756"},
        ComputeCase{"BlankInTheKeyWithinTheBase", kDec, kAdd, "12", "1 ", kKept,
                    ConversionError(" "), "2"},
        ComputeCase{"KeyBeyondTheBaseMayHoldAnything", kDec, kAdd, "12", "34 xy", "46", "", "46"},
        ComputeCase{"ALongSumOverManyPieces", kDec, kAdd, Long('3') + Long('3') + "3",
                    Long('4') + Long('4') + "45", Long('7') + Long('7') + "7", "",
                    Long('7') + Long('7') + "7"},
        ComputeCase{"ALongDecimalKeyShorterIsReportedWhereItEnds", kDec, kAdd, Long('1') + "123",
                    Long('1') + "45", kKept, kKeyTooShort, Long('2') + "57"},
        ComputeCase{"ALongHexadecimalKeyShorterIsReported", kHex, kAdd, Long('1') + "123",
                    Long('1') + "12", kKept, kKeyTooShort, ""},
        ComputeCase{"ALongBinaryBaseWithADigitAboveOneFarIn", kBin, kAdd, Long('0') + "0120",
                    Long('1') + "1111", kKept, kNotBinary, ""},
        ComputeCase{"ALongBaseWithABadDigitFarIn", kDec, kAdd, Long('1') + "12A4",
                    Long('1') + "1111", kKept, ConversionError("A"), Long('2') + "23"}),
    RowName());

TEST_F(Window, EnterOnTheComputeButtonAndTheProgramGoesOnAfterAnError) {
    form_.Memo1->SetText("1A");
    form_.Memo2->SetText("11");
    form_.Button1->setEnabled(true);
    form_.Button1->setFocus();
    QTest::keyClick(form_.Button1, Qt::Key_Return);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].text, ConversionError("A"));

    form_.Memo1->SetText("12");
    // The failed run has switched the button off, so it must be enabled before a click can reach
    // the command again.
    form_.Button1->setEnabled(true);
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
    // Memo2 still holds 11, so 1 + 1 and 2 + 1 give 23; the unchanged box count below shows that
    // the earlier error left nothing behind.
    EXPECT_EQ(form_.Memo3->Text(), "23");
    EXPECT_EQ(recorder_.boxes.size(), 1u);
}

}  // namespace
