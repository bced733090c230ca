// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands driven through the real TForm1 with mouse clicks and keys; warning and
// error boxes go to a recorder that answers them at once.

#include <gtest/gtest.h>
#include <QRadioButton>
#include <QTest>

#include <optional>

#include "tests/support/window_cases.h"
#include "tests/window/window_state.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatusbar.h"
#include "window/choices.h"
#include "window/unit1.h"

namespace {

// A toggle's caption names the view the next click brings: kBlockView stands on the button while
// the box shows plain text, kGroupedView while it shows groups of five. Captions are compared as
// single-byte text, so the ü has to be converted.
const std::string kBlockView = ToCp1252(u"Fünfer-Gruppen schalten");
const std::string kGroupedView = "Blocktext schalten";

class Window : public testing::Test {
  protected:
    void SetUp() override {
        // The saved streams are globals, not members of the form, so text from an earlier test
        // would still be in them.
        ResetUnitStreams();
        form_.show();
    }

    void Click(TButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void Choose(TRadioGroup* group, int item) {
        QWidget* radio = group->Item(item);
        // The click goes near the left edge at half height, onto the button's indicator. A radio
        // button reacts only on its indicator and caption, and the centre of a wide one can lie
        // outside both.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    void Boxes(std::string_view base, std::string_view key) {
        form_.Memo1->SetText(base);
        form_.Memo2->SetText(key);
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> texts;
        for (const MessageBox& box : recorder_.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
    std::string Panel(int index) const { return form_.StatusBar1->PanelText(index); }

    // Declared before the form, so it is built first and destroyed last and is there for the
    // form's whole life.
    MessageRecorder recorder_;
    TForm1 form_;
};

// ---------------------------------------------------------------------------------------------
// The main road: prepare, compute, group the result, reset.

TEST_F(Window, MainRoadFromPreparationToReset) {
    // The pairs 0 and 9, 1 and 8 and so on each add up to 9. Key and base are equally long, so the
    // preparation neither extends the key nor skips saving the streams.
    Boxes("0123456789", "9876543210");
    EXPECT_EQ(StateOf(form_), WindowState::Editing);

    Click(form_.BitBtn5);
    EXPECT_EQ(StateOf(form_), WindowState::Prepared);
    EXPECT_EQ(BaseStream, "0123456789");
    EXPECT_EQ(KeyStream, "9876543210");
    EXPECT_EQ(Panel(5), "JA");

    Click(form_.Button1);
    EXPECT_EQ(StateOf(form_), WindowState::Computed);
    EXPECT_EQ(form_.Memo3->Text(), "9999999999");

    Click(form_.BitBtn8);
    EXPECT_EQ(form_.Memo3->Text(), "99999 99999");
    EXPECT_EQ(form_.BitBtn8->Caption(), kGroupedView);
    Click(form_.BitBtn8);
    EXPECT_EQ(form_.Memo3->Text(), "9999999999");

    Click(form_.BitBtn3);
    EXPECT_EQ(StateOf(form_), WindowState::Editing);
    for (TMemo* box : {form_.Memo1, form_.Memo2, form_.Memo3}) {
        EXPECT_EQ(box->Text(), "");
    }
    EXPECT_TRUE(recorder_.boxes.empty());
}

// ---------------------------------------------------------------------------------------------
// Preparation

// A field left out of a row has its usual value: no policy chosen, no warning, the streams not
// saved, the window prepared.
struct Preparation {
    const char* name;
    std::string base;
    std::string key;
    std::optional<ShortKeyPolicy> policy = {};  // RadioGroup3's item; none chosen when left out
    std::vector<std::string> warnings = {};
    std::string baseAfter;
    std::string keyAfter;
    bool cleaned = false;  // the streams were saved
    WindowState state = WindowState::Prepared;
    // "JA" when the key, after any extension, is at least as long as the base, counted before the
    // cleaning; otherwise "NEIN".
    std::string panel5;
};

void PrintTo(const Preparation& p, std::ostream* os) {
    *os << p.name;
}

// The texts the form starts with: 23 digits and a line break make 25 characters, the key's 30
// digits and its line break 32. As the key is longer, the preparation leaves both as they are,
// line breaks included.
const std::string kStartBase = "59797179496579409294971\r\n";
const std::string kStartKey = "271744615590217364418855027136\r\n";

std::vector<Preparation> Preparations() {
    using S = WindowState;
    // The rows turn on raw lengths. With AppendAgain the key "12" becomes "1212", 4 against 5
    // characters: still short, but the streams are cleaned and no short-key warning comes. "1234"
    // becomes "12341234", 8 against 5, and a key longer than the base means that neither stream is
    // cleaned or saved. Equal lengths are cleaned.
    return {
        {.name = "start texts: nothing to extend, key longer so nothing cleaned",
         .base = kStartBase,
         .key = kStartKey,
         .baseAfter = kStartBase,
         .keyAfter = kStartKey,
         .panel5 = "JA"},
        {.name = "empty base box is refused",
         .base = "",
         .key = "123",
         .warnings = {kEmptyBox},
         .baseAfter = "",
         .keyAfter = "123",
         .state = S::Refused,
         .panel5 = "JA"},
        {.name = "empty key box is refused",
         .base = "123",
         .key = "",
         .policy = AppendAgain,
         .warnings = {kEmptyBox},
         .baseAfter = "123",
         .keyAfter = "",
         .state = S::Refused,
         .panel5 = "NEIN"},
        {.name = "a blank is not empty",
         .base = " ",
         .key = "\r\n",
         .baseAfter = " ",
         .keyAfter = "\r\n",
         .panel5 = "JA"},
        {.name = "short key appended once, then cleaned",
         .base = "12345",
         .key = "12",
         .policy = AppendAgain,
         .baseAfter = "12345",
         .keyAfter = "1212",
         .cleaned = true,
         .panel5 = "NEIN"},
        {.name = "short key without a policy only warns",
         .base = "12345",
         .key = "12",
         .warnings = {kShortKey},
         .baseAfter = "12345",
         .keyAfter = "12",
         .cleaned = true,
         .panel5 = "NEIN"},
        {.name = "short key while waiting for digits only warns",
         .base = "12345",
         .key = "12",
         .policy = WaitForDigits,
         .warnings = {kShortKey},
         .baseAfter = "12345",
         .keyAfter = "12",
         .cleaned = true,
         .panel5 = "NEIN"},
        {.name = "extension past the base skips the cleaning",
         .base = "12345",
         .key = "1234",
         .policy = AppendAgain,
         .baseAfter = "12345",
         .keyAfter = "12341234",
         .panel5 = "JA"},
        {.name = "base loses a lower-case letter and a blank",
         .base = "12a 3",
         .key = "12345",
         .warnings = {kBaseChanged},
         .baseAfter = "123",
         .keyAfter = "12345",
         .cleaned = true,
         .panel5 = "JA"},
        {.name = "longer key keeps its blank",
         .base = "123",
         .key = "12 45",
         .baseAfter = "123",
         .keyAfter = "12 45",
         .panel5 = "JA"},
        {.name = "lower-case hex letters are removed whatever the format",
         .base = "ff",
         .key = "12",
         .warnings = {kBaseChanged},
         .baseAfter = "",
         .keyAfter = "12",
         .cleaned = true,
         .panel5 = "JA"},
        {.name = "a trailing line break costs one warning",
         .base = "1234\r\n",
         .key = "123456",
         .warnings = {kBaseChanged},
         .baseAfter = "1234",
         .keyAfter = "123456",
         .cleaned = true,
         .panel5 = "JA"},
        {.name = "one warning per changed stream, the base's first",
         .base = "1 2 3",
         .key = "1x2y3",
         .warnings = {kBaseChanged, kKeyChanged},
         .baseAfter = "123",
         .keyAfter = "123",
         .cleaned = true,
         .panel5 = "JA"},
    };
}

// Window already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Prepare : public Window, public testing::WithParamInterface<Preparation> {};

TEST_P(Prepare, ExtendsWarnsAndCleansByTheRawLengths) {
    const Preparation& p = GetParam();
    // Marker texts: if they are still there afterwards, the preparation saved nothing.
    BaseStream = "earlier base";
    KeyStream = "earlier key";
    Boxes(p.base, p.key);
    if (p.policy) {
        Choose(form_.RadioGroup3, *p.policy);
    }
    Click(form_.BitBtn5);

    EXPECT_EQ(Warnings(), p.warnings);
    EXPECT_EQ(form_.Memo1->Text(), p.baseAfter);
    EXPECT_EQ(form_.Memo2->Text(), p.keyAfter);
    EXPECT_EQ(BaseStream, p.cleaned ? p.baseAfter : "earlier base");
    EXPECT_EQ(KeyStream, p.cleaned ? p.keyAfter : "earlier key");
    EXPECT_EQ(StateOf(form_), p.state);
    EXPECT_EQ(Panel(5), p.panel5);
    EXPECT_EQ(form_.Memo3->Text(), ToCp1252(u"????? ????? ...\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Prepare, testing::ValuesIn(Preparations()), RowName());

TEST_F(Window, PreparationShowsTheOldBaseDuringItsWarningAndNoKeyDuringTheKeys) {
    Boxes("1 2", "3x4");
    std::vector<std::pair<std::string, std::string>> seen;
    // Runs while a box is open, so each entry shows both boxes at that moment. When the base's
    // warning opens nothing has changed; at the key's warning the base is already "12" and the key
    // box has been emptied.
    recorder_.onOpen = [&](const MessageBox&) {
        seen.emplace_back(form_.Memo1->Text(), form_.Memo2->Text());
    };
    Click(form_.BitBtn5);
    using Seen = std::pair<std::string, std::string>;
    EXPECT_EQ(seen, (std::vector<Seen>{{"1 2", "3x4"}, {"12", ""}}));
}

// A pad pasted as it was printed: 200,000 digits in groups of five, ten groups to a line.
TEST_F(Window, PreparationOfAStreamInGroupsOfFiveWarnsOnceAndKeepsEveryDigit) {
    std::string digits;
    std::string printed;
    for (int group = 0; group < 40'000; ++group) {
        // The remainder lies between 0 and 89,999, so each number has exactly five digits: group 0
        // gives 10000, group 1 gives 17919.
        const std::string five = std::to_string(10'000 + (group * 7919) % 90'000);
        digits += five;
        printed += five;
        // Nine groups end in a blank and the tenth in a line break, which makes 36,000 blanks and
        // 4,000 line breaks to remove.
        printed += group % 10 == 9 ? "\r\n" : " ";
    }
    Boxes(printed, "31415");
    std::string baseShown;
    recorder_.onOpen = [&](const MessageBox& box) {
        if (box.text == kBaseChanged) {
            baseShown = form_.Memo1->Text();
        }
    };
    Click(form_.BitBtn5);

    // No policy is chosen, so the 5-digit key is only reported as short and stays "31415"; the
    // 40,000 separators cost a single warning.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{kShortKey, kBaseChanged}));
    EXPECT_EQ(baseShown, printed);
    ASSERT_EQ(digits.size(), 200'000u);
    EXPECT_EQ(form_.Memo1->Text(), digits);
    EXPECT_EQ(BaseStream, digits);
    EXPECT_EQ(form_.Memo2->Text(), "31415");
    EXPECT_EQ(StateOf(form_), WindowState::Prepared);
}

TEST_F(Window, PreparationDisablesClearingAndDirectionEvenWhenItRefuses) {
    Boxes("", "");
    Click(form_.BitBtn5);
    EXPECT_EQ(StateOf(form_), WindowState::Refused);
    EXPECT_FALSE(form_.Button1->isEnabled());

    // Refused is left by a preparation that finds both streams.
    form_.Memo1->SetText("12");
    form_.Memo2->SetText("34");
    Click(form_.BitBtn5);
    EXPECT_EQ(StateOf(form_), WindowState::Prepared);
}

// ---------------------------------------------------------------------------------------------
// Computation in its states

TEST_F(Window, StartTextsPreparedAndComputedFailAtTheCarriageReturn) {
    Click(form_.BitBtn5);
    Click(form_.Button1);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].text, ToCp1252(u"'#13' ist kein gültiger Integerwert."));
    EXPECT_EQ(recorder_.boxes[0].icon, MessageIcon::Stop);
    // Digits are added modulo 10 without a carry: 5 + 2 = 7, 9 + 7 = 16 gives 6, 7 + 1 = 8. All 23
    // digits of the base are done before its carriage return stops the computation, and
    // ResultStream keeps them while the result box does not show them.
    EXPECT_EQ(ResultStream, "76861530945590135635756");
    EXPECT_EQ(form_.Memo3->Text(), ToCp1252(u"????? ????? ...\r\n"));
    // One preparation allows one computation, whatever its outcome.
    EXPECT_EQ(StateOf(form_), WindowState::Computed);
}

TEST_F(Window, ANulReachingTheComputationIsNamedInTheErrorBox) {
    Boxes("12", "34");
    Click(form_.BitBtn5);
    // The length 2 is needed: without it the string would end at the NUL and hold only "1".
    form_.Memo1->SetText(std::string("1\0", 2));  // typed after the preparation
    Click(form_.Button1);
    ASSERT_EQ(recorder_.boxes.size(), 1u);
    EXPECT_EQ(recorder_.boxes[0].text, ToCp1252(u"'#0' ist kein gültiger Integerwert."));
    EXPECT_EQ(ResultStream, "4");
}

// Streams long enough that a box unchanged since it was saved is not read again: every change
// of a box after the preparation still reaches the computation, one of the same length and an
// undo that brings back an older text included.
TEST_F(Window, LongStreamsChangedInTheBoxAfterPreparationAreComputedAsTheyStand) {
    const std::string base(200'000, '1');
    const std::string key(200'000, '2');
    // Each part starts afresh: the streams and recorded boxes are emptied, and BitBtn3 takes the
    // window back to Editing before the new texts go in.
    const auto prepared = [&](std::string_view withBase) {
        ResetUnitStreams();
        recorder_.boxes.clear();
        Click(form_.BitBtn3);
        Boxes(withBase, key);
        Click(form_.BitBtn5);
    };
    const auto result = [](char digit, std::size_t at = std::string::npos, char other = 0) {
        std::string expected(200'000, digit);
        if (at != std::string::npos) {
            expected[at] = other;
        }
        return expected;
    };

    // The saved streams keep what the computation read and made, whatever the boxes do after.
    prepared(base);
    Click(form_.Button1);
    EXPECT_EQ(ResultStream, result('3'));
    // These edits replace the whole base, append to the key and change one digit of the result.
    // The streams must hold on to their own text: one that followed its box would now read "7" in
    // place of the base.
    form_.Memo1->Select(0, 200'000);
    form_.Memo1->SetSelText("7");
    form_.Memo2->Select(200'000, 200'000);
    form_.Memo2->SetSelText("7");
    form_.Memo3->Select(3, 4);
    form_.Memo3->SetSelText("x");
    EXPECT_EQ(BaseStream, base);
    EXPECT_EQ(KeyStream, key);
    EXPECT_EQ(ResultStream, result('3'));
    form_.Memo3->Undo();
    form_.Memo3->Undo();  // back to the box's text before the computation
    EXPECT_EQ(ResultStream, result('3'));

    prepared(base);
    form_.Memo1->Select(7, 8);
    form_.Memo1->SetSelText("5");  // the same length, one digit other
    EXPECT_EQ(BaseStream, base);   // as the preparation saved it
    EXPECT_EQ(KeyStream, key);
    Click(form_.Button1);
    // At position 7 the computation reads 5 + 2 = 7 where the rest gives 1 + 2 = 3, which proves
    // that the changed box was read and not the stream saved earlier.
    EXPECT_EQ(ResultStream, result('3', 7, '7'));
    EXPECT_EQ(BaseStream, form_.Memo1->Text());

    // The preparation cleans the blank away; Ctrl+Z gives it back before the computation.
    std::string blank = base;
    blank[5] = ' ';
    prepared(blank);
    // Base and key have the same raw length, so the blank is cleaned away and 199,999 ones remain.
    ASSERT_EQ(form_.Memo1->Text(), base.substr(1));
    form_.Memo1->setFocus();
    QTest::keyClick(form_.Memo1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(form_.Memo1->Text(), blank);
    Click(form_.Button1);
    ASSERT_EQ(recorder_.boxes.size(), 2u);  // the cleaning's warning, then the error
    EXPECT_EQ(recorder_.boxes[1].text, ToCp1252(u"' ' ist kein gültiger Integerwert."));
    // Five digits stand before the blank at position 5, and each gives 1 + 2 = 3 before the
    // computation stops.
    EXPECT_EQ(ResultStream, "33333");

    // Grouped and switched back, the result box holds its stream again; edited, it is read anew.
    prepared(base);
    Click(form_.Button1);
    Click(form_.BitBtn8);
    Click(form_.BitBtn8);
    form_.Memo3->Select(0, 1);
    form_.Memo3->SetSelText("9");
    // Grouping first saves the box's text, so the edited first digit arrives in ResultStream.
    Click(form_.BitBtn8);
    EXPECT_EQ(ResultStream, result('3', 0, '9'));
}

TEST_F(Window, TheFormatChosenAfterPreparationIsTheOneComputed) {
    Boxes("0f", "01");
    // The lengths are equal, so the cleaning runs and drops the lower-case letter before
    // hexadecimal is chosen; choosing a format later neither restores it nor ends the prepared
    // state.
    Click(form_.BitBtn5);
    Choose(form_.RadioGroup1, 2);
    EXPECT_EQ(Panel(1), "Hexadezimal");
    EXPECT_EQ(StateOf(form_), WindowState::Prepared);
    Click(form_.Button1);
    // "f" was cleaned away by the preparation: the base is "0".
    EXPECT_EQ(form_.Memo3->Text(), "0");
}

TEST_F(Window, EditsAfterPreparationGoIntoTheComputation) {
    Boxes("11", "22");
    Click(form_.BitBtn5);
    form_.Memo1->SetText("55");
    Choose(form_.RadioGroup1, 0);  // already chosen: no event, nothing changes
    // The computation reads the box, not the prepared stream: 5 + 2 = 7 in both places, where the
    // prepared "11" would have given "33".
    Click(form_.Button1);
    EXPECT_EQ(form_.Memo3->Text(), "77");
    EXPECT_EQ(BaseStream, "55");
}

// ---------------------------------------------------------------------------------------------
// Five-group views

struct Toggle {
    const char* name;
    // Pointers to members let a row be written without a form; the test applies them to the
    // fixture's form_. The saved stream is a global, so a plain pointer is enough for it.
    TBitBtn* TForm1::*button;
    TMemo* TForm1::*box;
    SavedStream* saved;
};

void PrintTo(const Toggle& t, std::ostream* os) {
    *os << t.name;
}

class SavingToggle : public Window, public testing::WithParamInterface<Toggle> {};

TEST_P(SavingToggle, GroupsTheBoxAndSwitchesBackToTheSavedText) {
    TBitBtn* toggle = form_.*GetParam().button;
    TMemo* box = form_.*GetParam().box;
    box->SetText("12345678901");

    Click(toggle);
    EXPECT_EQ(box->Text(), "12345 67890 1");
    EXPECT_EQ(*GetParam().saved, "12345678901");
    // The 11 characters and the two blanks between the groups make 13.
    EXPECT_EQ(GroupLength, 13);
    EXPECT_EQ(toggle->Caption(), kGroupedView);

    // An edit made in the grouped view is lost: switching back shows the text saved when the box
    // was grouped.
    box->SetText("edited while grouped");
    Click(toggle);
    EXPECT_EQ(box->Text(), "12345678901");
    EXPECT_EQ(toggle->Caption(), kBlockView);

    Click(toggle);
    EXPECT_EQ(box->Text(), "12345 67890 1");
    EXPECT_TRUE(recorder_.boxes.empty());
}

// The key's toggle is not listed because it groups the saved key, not the box's text, and so would
// fail this test.
INSTANTIATE_TEST_SUITE_P(
    BaseAndResult, SavingToggle,
    testing::Values(Toggle{"base", &TForm1::BitBtn6, &TForm1::Memo1, &BaseStream},
                    Toggle{"result", &TForm1::BitBtn8, &TForm1::Memo3, &ResultStream}),
    RowName());

TEST_F(Window, KeyToggleGroupsTheSavedKeyNotTheBox) {
    // Before any preparation the saved key is empty: the box is emptied, and stays so.
    Click(form_.BitBtn7);
    EXPECT_EQ(form_.Memo2->Text(), "");
    // This second click also turns the caption back to the block view's, so that the click after
    // the preparation groups instead of switching back.
    Click(form_.BitBtn7);
    EXPECT_EQ(form_.Memo2->Text(), "");

    Boxes("1234567", "7654321");
    Click(form_.BitBtn5);
    // Replaces "7654321" in the box only; the saved key does not change, and the toggle groups
    // that.
    form_.Memo2->SetText("typed later");
    Click(form_.BitBtn7);
    EXPECT_EQ(form_.Memo2->Text(), "76543 21");
    EXPECT_EQ(form_.BitBtn7->Caption(), kGroupedView);
}

TEST_F(Window, TheCaptionAloneDecidesTheView) {
    Boxes("1234567", "");
    Click(form_.BitBtn6);
    // Clearing leaves both the caption and the saved base alone. The next click therefore switches
    // back although the box is empty, and does not group and save an empty text.
    Click(form_.BitBtn1);  // cleared while grouped
    EXPECT_EQ(form_.Memo1->Text(), "");
    Click(form_.BitBtn6);  // switches back: the saved base returns
    EXPECT_EQ(form_.Memo1->Text(), "1234567");
}

TEST_F(Window, ADoubleClickOnAToggleEndsInTheViewItBeganIn) {
    form_.Memo1->SetText("123456");
    QTest::mouseDClick(form_.BitBtn6, Qt::LeftButton);
    EXPECT_EQ(form_.BitBtn6->Caption(), kBlockView);
    EXPECT_EQ(form_.Memo1->Text(), "123456");
}

// ---------------------------------------------------------------------------------------------
// Settings, clearing and reset

TEST_F(Window, DirectionChoiceSetsTheComputeCaptionAndPanelThree) {
    // The panel starts with the noun "Addition". A change of direction writes the compute button's
    // verb, so after going there and back it reads "Addieren" and not "Addition".
    EXPECT_EQ(Panel(3), "Addition");
    Choose(form_.RadioGroup2, 0);  // already chosen: nothing happens
    EXPECT_EQ(Panel(3), "Addition");
    Choose(form_.RadioGroup2, 1);
    EXPECT_EQ(form_.Button1->Caption(), "Subtrahieren");
    EXPECT_EQ(Panel(3), "Subtrahieren");
    Choose(form_.RadioGroup2, 0);
    EXPECT_EQ(form_.Button1->Caption(), "Addieren");
    EXPECT_EQ(Panel(3), "Addieren");
}

TEST_F(Window, FormatChoiceSetsPanelOneAndNothingElse) {
    Choose(form_.RadioGroup1, 1);
    EXPECT_EQ(Panel(1), "Bin\xE4r");
    Choose(form_.RadioGroup1, 0);
    EXPECT_EQ(Panel(1), "Dezimal");
    EXPECT_EQ(StateOf(form_), WindowState::Editing);
    EXPECT_EQ(form_.Button1->Caption(), "Addieren");
}

TEST_F(Window, ClearButtonsEmptyTheirBoxOnly) {
    BaseStream = "saved";
    Click(form_.BitBtn1);
    EXPECT_EQ(form_.Memo1->Text(), "");
    EXPECT_EQ(form_.Memo2->Text(), kStartKey);
    EXPECT_EQ(BaseStream, "saved");
    Click(form_.BitBtn1);
    EXPECT_EQ(form_.Memo1->Text(), "");
    Click(form_.BitBtn2);
    EXPECT_EQ(form_.Memo2->Text(), "");
    EXPECT_EQ(StateOf(form_), WindowState::Editing);
}

TEST_F(Window, ResetKeepsChoicesCaptionsPanelsAndStreams) {
    Choose(form_.RadioGroup2, 1);
    Choose(form_.RadioGroup1, 2);
    // Subtracting a stream from itself gives 16 zeros, and the upper-case hexadecimal digits pass
    // the cleaning.
    Boxes("0123456789ABCDEF", "0123456789ABCDEF");
    Click(form_.BitBtn5);
    Click(form_.Button1);
    Click(form_.BitBtn8);  // the result box in groups
    ASSERT_EQ(form_.Memo3->Text(), "00000 00000 00000 0");

    Click(form_.BitBtn3);
    EXPECT_EQ(StateOf(form_), WindowState::Editing);
    for (TMemo* box : {form_.Memo1, form_.Memo2, form_.Memo3}) {
        EXPECT_EQ(box->Text(), "");
    }
    // Unlike the compute button's caption, the toggle's goes back: it must match the box, which is
    // no longer grouped.
    EXPECT_EQ(form_.BitBtn8->Caption(), kBlockView);
    EXPECT_EQ(form_.Button1->Caption(), "Subtrahieren");
    EXPECT_EQ(Panel(1), "Hexadezimal");
    EXPECT_EQ(Panel(3), "Subtrahieren");
    EXPECT_EQ(Panel(5), "JA");
    EXPECT_EQ(form_.RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(form_.RadioGroup2->ItemIndex(), 1);
    EXPECT_EQ(ResultStream, "0000000000000000");
    EXPECT_EQ(GroupLength, 19);
}

// ---------------------------------------------------------------------------------------------
// The keyboard reaches the same commands.

TEST_F(Window, EscapeClearsThroughTheFirstEnabledCancelButtonAndEnterGroupsTheBase) {
    form_.RadioGroup1->Item(0)->setFocus();
    QTest::keyClick(form_.RadioGroup1->Item(0), Qt::Key_Escape);
    EXPECT_EQ(form_.Memo1->Text(), "");
    EXPECT_EQ(form_.Memo2->Text(), kStartKey);

    // With BitBtn1 disabled, Escape falls to the next cancel button, BitBtn2, which empties the
    // key box.
    form_.BitBtn1->setEnabled(false);
    QTest::keyClick(form_.RadioGroup1->Item(0), Qt::Key_Escape);
    EXPECT_EQ(form_.Memo2->Text(), "");

    form_.Memo1->SetText("1234567");
    // Return has the effect of the base's toggle: seven digits become a group of five and a rest
    // of two.
    QTest::keyClick(form_.RadioGroup1->Item(0), Qt::Key_Return);
    EXPECT_EQ(form_.Memo1->Text(), "12345 67");
}

}  // namespace
