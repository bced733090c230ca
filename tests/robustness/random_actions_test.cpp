// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random use of the whole window: clicks on every control, keys, typed and pasted bytes
// and long streams, radio items. Every box is answered at once. After each step the five enabled
// flags must form one of the four window states, the state must be the one that the handlers
// which actually ran in that step lead to, no box may change that neither the user's input nor
// one of those handlers wrote, and the preparation must show exactly the warnings its boxes call
// for: at most one per stream, however many characters the cleaning removes.
//
//   QUORVEL_RANDOM_STEPS  steps to run (default 5000)
//   QUORVEL_RANDOM_SEED   replay one run with this seed (otherwise a fresh seed, printed)

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/window_cases.h"
#include "tests/window/window_state.h"
#include "toolkit/accessibility.h"
#include "toolkit/core/application.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_print.h"
#include "toolkit/memo/tmemo_transfer.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "window/unit1.h"

namespace {

// The handlers the test follows.
enum class Handler {
    Button1,
    BitBtn1,
    BitBtn2,
    BitBtn3,
    BitBtn5,
    BitBtn6,
    BitBtn7,
    BitBtn8,
    RadioGroup1,
    RadioGroup2,
};

const std::string& NameOf(Handler handler) {
    static const std::string kNames[] = {"Button1",     "BitBtn1",    "BitBtn2", "BitBtn3",
                                         "BitBtn5",     "BitBtn6",    "BitBtn7", "BitBtn8",
                                         "RadioGroup1", "RadioGroup2"};
    return kNames[static_cast<int>(handler)];
}

// A handler that ran, and for the preparation whether it found a box without text and how its
// warnings differed from those its boxes call for.
struct Ran {
    Handler handler;
    bool emptyBox = false;
    std::string wrongWarnings = {};
};

bool LosesCharacters(const std::string& text) {
    return text.find_first_not_of("0123456789ABCDEF") != std::string::npos;
}

std::string Describe(const std::vector<std::string>& warnings) {
    std::string list;
    for (const std::string& text : warnings) {
        list += list.empty() ? "" : ", ";
        list += text == kEmptyBox      ? "empty box"
                : text == kShortKey    ? "short key"
                : text == kBaseChanged ? "base changed"
                : text == kKeyChanged  ? "key changed"
                                       : text;
    }
    return list;
}

// The warnings of a preparation, in order, from the boxes' texts and the short-key policy.
std::vector<std::string> PreparationWarnings(const std::string& base, std::string key, int policy) {
    if (base.empty() || key.empty()) {
        return {kEmptyBox};
    }
    std::vector<std::string> warnings;
    if (base.size() > key.size()) {
        if (policy == 0) {
            key += std::string(key);
        } else {
            warnings.push_back(kShortKey);
        }
    }
    if (base.size() >= key.size()) {
        if (LosesCharacters(base)) {
            warnings.push_back(kBaseChanged);
        }
        if (LosesCharacters(key)) {
            warnings.push_back(kKeyChanged);
        }
    }
    return warnings;
}

// The transition table, applied to what ran; an empty error means the handler was allowed to
// run in that state.
WindowState Follow(WindowState state, const Ran& ran, std::string& error) {
    const auto only = [&](std::initializer_list<WindowState> from) {
        for (WindowState s : from) {
            if (s == state) {
                return true;
            }
        }
        error = NameOf(ran.handler) + " ran in " + Name(state);
        return false;
    };
    using S = WindowState;
    using H = Handler;
    if (ran.handler == H::BitBtn5) {
        only({S::Editing, S::Refused});
        return ran.emptyBox ? S::Refused : S::Prepared;
    }
    if (ran.handler == H::Button1) {
        only({S::Prepared});
        return S::Computed;
    }
    if (ran.handler == H::BitBtn3) {
        return S::Editing;
    }
    if (ran.handler == H::RadioGroup2 || ran.handler == H::BitBtn1 || ran.handler == H::BitBtn2) {
        only({S::Editing});
        return S::Editing;
    }
    return state;  // RadioGroup1, BitBtn6, BitBtn7, BitBtn8
}

class RandomUse {
  public:
    explicit RandomUse(unsigned seed) : random_(seed) {
        Wrap(form_.Button1, Handler::Button1);
        Wrap(form_.BitBtn1, Handler::BitBtn1);
        Wrap(form_.BitBtn2, Handler::BitBtn2);
        Wrap(form_.BitBtn3, Handler::BitBtn3);
        Wrap(form_.BitBtn5, Handler::BitBtn5);
        Wrap(form_.BitBtn6, Handler::BitBtn6);
        Wrap(form_.BitBtn7, Handler::BitBtn7);
        Wrap(form_.BitBtn8, Handler::BitBtn8);
        Wrap(form_.RadioGroup1, Handler::RadioGroup1);
        Wrap(form_.RadioGroup2, Handler::RadioGroup2);
        // The file keys load and save real files of a folder of the run's own, never through a
        // dialog that would wait for a user.
        files_.openName = folder_.filePath(QStringLiteral("stream"));
        files_.saveName = files_.openName;
        printer_.pdfPath = folder_.filePath(QStringLiteral("printout.pdf"));
        form_.show();
        form_.Memo1->setFocus();
    }

    // Runs one step; returns a description of a fault, or nothing.
    std::string Step(std::string& action) {
        ran_.clear();
        recorder_.boxes.clear();
        const WindowState before = StateOf(form_);
        TMemo* const boxes[] = {form_.Memo1, form_.Memo2, form_.Memo3};
        const std::string textsBefore[] = {boxes[0]->Text(), boxes[1]->Text(), boxes[2]->Text()};
        // A box may change only when it is the one being typed into or pasted into, or when a
        // handler that writes it ran; any other change loses the user's stream.
        mayChange_.clear();
        mayChange_.insert(qobject_cast<TMemo*>(QApplication::focusWidget()));
        action = Act();
        QCoreApplication::processEvents();
        mayChange_.insert(qobject_cast<TMemo*>(QApplication::focusWidget()));
        if (!form_.isVisible()) {
            // The close button, Alt+F4 and the C mnemonic close the window; open it again and
            // go on with the same window.
            action += " (closed, shown again)";
            form_.show();
            QCoreApplication::processEvents();
        }
        WindowState expected = before;
        std::string error;
        for (const Ran& ran : ran_) {
            ++runs[NameOf(ran.handler)];
            if (!ran.wrongWarnings.empty()) {
                return ran.wrongWarnings;
            }
            expected = Follow(expected, ran, error);
            if (!error.empty()) {
                return error;
            }
        }
        for (const Ran& ran : ran_) {
            for (TMemo* box : Writes(ran.handler)) {
                mayChange_.insert(box);
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (!mayChange_.contains(boxes[i]) && boxes[i]->Text() != textsBefore[i]) {
                return "Memo" + std::to_string(i + 1) + " changed, though nothing wrote it";
            }
        }
        const WindowState now = StateOf(form_);
        ++states[Name(now)];
        if (now != expected) {
            std::string handlers;
            for (const Ran& ran : ran_) {
                handlers += " " + NameOf(ran.handler) + (ran.emptyBox ? "(empty box)" : "");
            }
            return std::string("state ") + Name(now) + ", expected " + Name(expected) + " (from " +
                   Name(before) + "; ran:" + handlers + ")";
        }
        return {};
    }

    // What the run reached, printed at its end, so that a run that never gets anywhere shows.
    std::map<std::string, long> runs;
    std::map<std::string, long> states;

  private:
    std::vector<TMemo*> Writes(Handler handler) const {
        switch (handler) {
            case Handler::BitBtn1:
            case Handler::BitBtn6:
                return {form_.Memo1};
            case Handler::BitBtn2:
            case Handler::BitBtn7:
                return {form_.Memo2};
            case Handler::Button1:
            case Handler::BitBtn8:
                return {form_.Memo3};
            case Handler::BitBtn5:
                return {form_.Memo1, form_.Memo2};
            case Handler::BitBtn3:
                return {form_.Memo1, form_.Memo2, form_.Memo3};
            case Handler::RadioGroup1:
            case Handler::RadioGroup2:
                return {};
        }
        return {};
    }

    template <class Control>
    void Wrap(Control* control, Handler which) {
        control->OnClick = [this, which, handler = control->OnClick](QObject* sender) {
            Ran ran{which};
            const bool preparation = which == Handler::BitBtn5;
            std::vector<std::string> expected;
            if (preparation) {
                ran.emptyBox = form_.Memo1->TextLength() == 0 || form_.Memo2->TextLength() == 0;
                expected = PreparationWarnings(form_.Memo1->Text(), form_.Memo2->Text(),
                                               form_.RadioGroup3->ItemIndex());
            }
            const std::size_t index = ran_.size();
            const std::size_t shownBefore = recorder_.boxes.size();
            ran_.push_back(ran);
            handler(sender);
            if (preparation) {
                std::vector<std::string> shown;
                for (std::size_t i = shownBefore; i < recorder_.boxes.size(); ++i) {
                    shown.push_back(recorder_.boxes[i].text);
                }
                if (shown != expected) {
                    ran_[index].wrongWarnings = "the preparation showed [" + Describe(shown) +
                                                "], expected [" + Describe(expected) + "]";
                }
            }
        };
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Mostly digits and blanks, now and then any byte at all.
    std::string Bytes(std::size_t length) {
        static const std::string common = "0123456789ABCDEFabcdef01 \r\n";
        std::string text(length, '0');
        for (char& c : text) {
            c = Below(8) == 0 ? static_cast<char>(Below(256))
                              : common[static_cast<std::size_t>(Below(int(common.size())))];
        }
        return text;
    }

    std::string Stream() {
        const int kind = Below(10);
        std::size_t length = static_cast<std::size_t>(Below(40));
        if (kind == 0) {
            length = static_cast<std::size_t>(10'000 + Below(200'000));  // a long stream
        } else if (kind == 1) {
            length = 0;
        }
        return Bytes(length);
    }

    TMemo* AnyBox() {
        TMemo* const boxes[] = {form_.Memo1, form_.Memo2, form_.Memo3};
        return boxes[Below(3)];
    }

    QWidget* Target() {
        QWidget* focused = QApplication::focusWidget();
        return focused != nullptr ? focused : &form_;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Target(), key, modifiers);
    }

    // The kinds of step, and how often each comes: a weighted table.
    enum class Kind {
        ClickButton,
        ChooseItem,
        ClickInBox,
        Key,
        AltLetter,
        Type,
        Paste,
        Focus,
        ClickAnywhere,
        SetDigits
    };
    struct Weighted {
        Kind kind;
        int weight;
    };
    static constexpr Weighted kKinds[] = {
        {Kind::ClickButton, 3},   {Kind::ChooseItem, 2}, {Kind::ClickInBox, 1}, {Kind::Key, 2},
        {Kind::AltLetter, 1},     {Kind::Type, 3},       {Kind::Paste, 2},      {Kind::Focus, 1},
        {Kind::ClickAnywhere, 1}, {Kind::SetDigits, 1},
    };

    Kind PickKind() {
        int total = 0;
        for (const Weighted& k : kKinds) {
            total += k.weight;
        }
        int draw = Below(total);
        for (const Weighted& k : kKinds) {
            if (draw < k.weight) {
                return k.kind;
            }
            draw -= k.weight;
        }
        return kKinds[0].kind;
    }

    std::string Act() {
        switch (PickKind()) {
            case Kind::ClickButton:
                return RandomClickButton();
            case Kind::ChooseItem:
                return RandomChooseItem();
            case Kind::ClickInBox:
                return RandomClickInBox();
            case Kind::ClickAnywhere:
                return RandomClickAnywhere();
            case Kind::Key:
                return RandomKey();
            case Kind::AltLetter:
                return RandomAltLetter();
            case Kind::Type:
                return RandomType();
            case Kind::Paste:
                return RandomPaste();
            case Kind::Focus:
                return RandomFocus();
            case Kind::SetDigits:
                return RandomSetDigits();
        }
        return {};
    }

    // One random action of its kind, done; returns what it was.
    std::string RandomClickButton() {
        std::ostringstream what;
        TButton* const buttons[] = {form_.Button1, form_.BitBtn1, form_.BitBtn2,
                                    form_.BitBtn3, form_.BitBtn4, form_.BitBtn5,
                                    form_.BitBtn6, form_.BitBtn7, form_.BitBtn8};
        // The compute button more often: it is enabled only in one state.
        TButton* button = Below(4) == 0 ? form_.Button1 : buttons[Below(9)];
        QTest::mouseClick(button, Qt::LeftButton);
        what << "click " << button->objectName().toStdString();
        return what.str();
    }

    std::string RandomChooseItem() {
        std::ostringstream what;
        TRadioGroup* const groups[] = {form_.RadioGroup1, form_.RadioGroup2, form_.RadioGroup3};
        const int g = Below(3);
        const int item = Below(groups[g]->ItemCount());
        QWidget* radio = groups[g]->Item(item);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        what << "choose RadioGroup" << g + 1 << " item " << item;
        return what.str();
    }

    std::string RandomClickInBox() {
        std::ostringstream what;
        TMemo* box = AnyBox();
        const QPoint at(Below(std::max(1, box->width())), Below(std::max(1, box->height())));
        QTest::mouseClick(box->viewport(), Qt::LeftButton,
                          Below(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier, at);
        what << "click " << box->objectName().toStdString();
        return what.str();
    }

    std::string RandomClickAnywhere() {
        std::ostringstream what;
        // Anywhere in the window: labels, group boxes, the status bar, borders.
        const QPoint at(Below(form_.width()), Below(form_.height()));
        QWidget* hit = form_.childAt(at);
        QWidget* target = hit != nullptr ? hit : &form_;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&form_, at));
        what << "click at " << at.x() << "," << at.y() << " on "
             << target->metaObject()->className() << " " << target->objectName().toStdString();
        return what.str();
    }

    std::string RandomKey() {
        std::ostringstream what;
        struct Named {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        static const Named keys[] = {
            {Qt::Key_Tab, Qt::NoModifier, "Tab"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
            {Qt::Key_Return, Qt::NoModifier, "Enter"},
            {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
            {Qt::Key_Escape, Qt::NoModifier, "Escape"},
            {Qt::Key_W, Qt::AltModifier, "Alt+W"},
            {Qt::Key_Left, Qt::NoModifier, "Left"},
            {Qt::Key_Right, Qt::NoModifier, "Right"},
            {Qt::Key_Up, Qt::NoModifier, "Up"},
            {Qt::Key_Down, Qt::NoModifier, "Down"},
            {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
            {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+End"},
            {Qt::Key_Home, Qt::NoModifier, "Home"},
            {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
            {Qt::Key_Space, Qt::NoModifier, "Space"},
            {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
            {Qt::Key_Delete, Qt::NoModifier, "Delete"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
            {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
            {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
            {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
            {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
            {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
            {Qt::Key_R, Qt::ControlModifier, "Ctrl+R"},
            {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"},
            {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
            {Qt::Key_P, Qt::ControlModifier, "Ctrl+P"},
            {Qt::Key_F4, Qt::AltModifier, "Alt+F4"},
        };
        const Named& key = keys[Below(int(std::size(keys)))];
        what << key.name << " in " << Target()->objectName().toStdString();
        Key(key.key, key.modifiers);
        return what.str();
    }

    std::string RandomAltLetter() {
        std::ostringstream what;
        // Alt and a letter: the buttons' mnemonics, and letters that are none.
        const char letter = static_cast<char>('A' + Below(26));
        what << "Alt+" << letter << " in " << Target()->objectName().toStdString();
        Key(static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        return what.str();
    }

    std::string RandomType() {
        std::ostringstream what;
        // Typing, into whatever has the focus.
        const QString text = FromCp1252(Bytes(static_cast<std::size_t>(1 + Below(8))));
        what << "type " << text.size() << " characters in " << Target()->objectName().toStdString();
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, Target(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
        return what.str();
    }

    std::string RandomPaste() {
        std::ostringstream what;
        TMemo* box = AnyBox();
        const std::string text = Stream();
        QString clip = FromCp1252(text);
        if (Below(5) == 0) {
            // What code page 1252 cannot hold, and line breaks of other systems.
            clip += QStringLiteral("\u4e2d\U0001F600\n\r\u2028x");
        }
        QApplication::clipboard()->setText(clip);
        box->setFocus();
        mayChange_.insert(box);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        what << "paste " << text.size() << " characters in " << box->objectName().toStdString();
        return what.str();
    }

    std::string RandomFocus() {
        std::ostringstream what;
        // Focus somewhere else, as a click on a control would put it.
        QWidget* const controls[] = {form_.Memo1,       form_.Memo2,   form_.Memo3,
                                     form_.Button1,     form_.BitBtn5, form_.BitBtn3,
                                     form_.RadioGroup1, form_.BitBtn8};
        QWidget* control = controls[Below(int(std::size(controls)))];
        control->setFocus();
        what << "focus " << control->objectName().toStdString();
        return what.str();
    }

    std::string RandomSetDigits() {
        std::ostringstream what;
        // Digits straight into a box, as a program would set them, so that whole runs of
        // preparation and computation happen often.
        TMemo* box = Below(2) == 0 ? form_.Memo1 : form_.Memo2;
        const std::string digits = Bytes(static_cast<std::size_t>(Below(30)));
        mayChange_.insert(box);
        box->SetText(digits);
        what << "set " << box->objectName().toStdString() << " to " << digits.size()
             << " characters";
        return what.str();
    }

    std::mt19937 random_;
    MessageRecorder recorder_;
    QTemporaryDir folder_;
    MemoDialogStub files_;
    MemoPrintStub printer_;
    TForm1 form_;
    std::vector<Ran> ran_;
    std::set<TMemo*> mayChange_;
};

long FromEnvironment(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

TEST(RandomActions, EveryStepLeavesTheStateTheHandlersLeadTo) {
    const unsigned seed = static_cast<unsigned>(
        FromEnvironment("QUORVEL_RANDOM_SEED", static_cast<long>(std::random_device{}())));
    const long steps = FromEnvironment("QUORVEL_RANDOM_STEPS", 5000);
    std::cout << "QUORVEL_RANDOM_SEED=" << seed << " QUORVEL_RANDOM_STEPS=" << steps << std::endl;
    ResetUnitStreams();

    RandomUse use(seed);
    std::vector<std::string> recent;
    for (long step = 0; step < steps; ++step) {
        std::string action;
        const std::string fault = use.Step(action);
        recent.push_back(action);
        if (recent.size() > 12) {
            recent.erase(recent.begin());
        }
        if (!fault.empty()) {
            std::string last;
            for (const std::string& a : recent) {
                last += "\n  " + a;
            }
            ADD_FAILURE() << "step " << step << ": " << fault
                          << "\nreplay with QUORVEL_RANDOM_SEED=" << seed
                          << "; the last steps:" << last;
            break;
        }
    }
    std::cout << "handlers run:";
    for (const auto& [name, count] : use.runs) {
        std::cout << " " << name << " " << count;
    }
    std::cout << "\nstates after a step:";
    for (const auto& [name, count] : use.states) {
        std::cout << " " << name << " " << count;
    }
    std::cout << std::endl;
    // Each of the four states must have been reached, or the run tested little.
    if (!testing::Test::HasFailure()) {
        EXPECT_EQ(use.states.size(), 4u);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Application application(argc, argv);
    InstallAccessibleInterfaces();
    // Closing the window is one of the random steps; the test opens it again.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
