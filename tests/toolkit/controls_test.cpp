// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's controls on their own: what each kind gives the window by itself.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "toolkit/core/application.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/programtitle.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatusbar.h"

namespace {

// Presses near the left edge at mid height: a QRadioButton takes clicks only on its indicator and
// label, so the default spot, the middle of the widget, could miss an item with a short label.
void ClickItem(TRadioGroup& group, int item) {
    QRadioButton* radio = group.Item(item);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// A new window and group for each test, with three items and a handler that notes its calls, so
// that a test can compare both the number and the order of the click events.
class RadioGroupTest : public testing::Test {
  protected:
    void SetUp() override {
        group_.setGeometry(0, 0, 121, 73);
        group_.SetItems({"Dezimal", ToCp1252(u"Binär"), "Hexadezimal"});
        // The handler reads ItemIndex while the event runs, so seen_ also shows that the new
        // choice is already in place when OnClick is called.
        group_.OnClick = [this](QObject* sender) {
            EXPECT_EQ(sender, &group_);
            seen_.push_back(group_.ItemIndex());
        };
        window_.show();
        window_.activateWindow();
        // The arrow key test sends its keys to QApplication::focusWidget(), which is null while no
        // window of the program is active. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // Declared before group_, so that it is built first and destroyed last. The other way round,
    // the window would delete its child group_, which is a member and not on the heap.
    QWidget window_;
    TRadioGroup group_{&window_};
    std::vector<int> seen_;  // ItemIndex as each click event read it
};

TEST_F(RadioGroupTest, SettingItemIndexRaisesNothingAndMinusOneMarksNoItem) {
    EXPECT_EQ(group_.ItemIndex(), -1);
    group_.SetItemIndex(2);
    EXPECT_EQ(group_.ItemIndex(), 2);
    EXPECT_TRUE(group_.Item(2)->isChecked());
    group_.SetItemIndex(-1);
    EXPECT_EQ(group_.ItemIndex(), -1);
    // The buttons are asked as well as the index: Qt does not let the checked button of an
    // exclusive set simply be unchecked, so ItemIndex could say -1 while a mark is still shown.
    for (int i = 0; i < group_.ItemCount(); ++i) {
        EXPECT_FALSE(group_.Item(i)->isChecked()) << i;
    }
    EXPECT_TRUE(seen_.empty());
}

TEST_F(RadioGroupTest, MouseRaisesTheClickEventOnlyForAnotherItem) {
    group_.SetItemIndex(0);
    ClickItem(group_, 0);
    EXPECT_TRUE(seen_.empty());
    ClickItem(group_, 2);
    // Exactly one entry: the click on item 0, already chosen, added none, and the handler read 2,
    // not the old 0.
    EXPECT_EQ(seen_, std::vector<int>{2});
    EXPECT_TRUE(group_.Item(2)->isChecked());
    EXPECT_FALSE(group_.Item(0)->isChecked());
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheChoiceWithWrapAround) {
    group_.SetItemIndex(0);
    group_.Item(0)->setFocus();
    // Each step starts where the last one ended: from 0, Up wraps to 2, Down wraps back to 0,
    // Right goes to 1 and Left returns to 0.
    const std::vector<std::pair<Qt::Key, int>> steps = {
        {Qt::Key_Up, 2}, {Qt::Key_Down, 0}, {Qt::Key_Right, 1}, {Qt::Key_Left, 0}};
    std::vector<int> expected;
    for (const auto& [key, index] : steps) {
        // The key goes to whichever item has the focus now, as the focus has to move along with
        // the choice. Sent to item 0 throughout, the later steps would start from the wrong place.
        QTest::keyClick(QApplication::focusWidget(), key);
        expected.push_back(index);
        EXPECT_EQ(group_.ItemIndex(), index) << QTest::toString(key);
        EXPECT_TRUE(group_.Item(index)->hasFocus()) << QTest::toString(key);
    }
    // One event for each step, so {2, 0, 1, 0}; a step that raised two, for the item left and the
    // item entered, would fail here.
    EXPECT_EQ(seen_, expected);
}

TEST_F(RadioGroupTest, DisabledGroupGreysItsItemsAndKeepsItsChoice) {
    group_.SetItemIndex(0);
    group_.setEnabled(false);
    for (int i = 0; i < group_.ItemCount(); ++i) {
        EXPECT_FALSE(group_.Item(i)->isEnabled());
    }
    ClickItem(group_, 1);
    // Sent straight to item 0, since this test gives no item the focus.
    QTest::keyClick(group_.Item(0), Qt::Key_Down);
    EXPECT_EQ(group_.ItemIndex(), 0);
    EXPECT_TRUE(seen_.empty());
    group_.setEnabled(true);
    EXPECT_TRUE(group_.Item(1)->isEnabled());
}

TEST_F(RadioGroupTest, ItemsStandInOneColumnSpreadEvenlyBelowTheCaption) {
    // The distance between the first two items is the measure for the rest: item 2 must stand at
    // the first item's y plus twice this step.
    const int step = group_.Item(1)->y() - group_.Item(0)->y();
    EXPECT_GT(step, 0);
    EXPECT_GT(group_.Item(0)->y(), QFontMetrics(group_.font()).height() / 2);
    for (int i = 0; i < group_.ItemCount(); ++i) {
        const QRect item = group_.Item(i)->geometry();
        EXPECT_EQ(item.x(), group_.Item(0)->x());
        EXPECT_EQ(item.y(), group_.Item(0)->y() + i * step);
        // A height equal to the step means that the items touch, with neither a gap nor an overlap
        // between them.
        EXPECT_EQ(item.height(), step);
        EXPECT_LE(item.bottom(), group_.height());
    }
}

struct KindCase {
    BitBtnKind kind;
    const char16_t* caption;
    bool defaultButton;
    bool cancelButton;
};

TEST(BitBtn, EachKindGivesItsCaptionAndRole) {
    const KindCase cases[] = {
        {bkOK, u"OK", true, false},
        {bkYes, u"&Ja", true, false},
        {bkNo, u"&Nein", false, true},
        {bkRetry, u"&Wiederholen", false, false},
        {bkClose, u"S&chließen", false, false},
    };
    QWidget window;
    for (const KindCase& c : cases) {
        TBitBtn button(&window, c.kind);
        // The way through the code page and back turns the UTF-16 caption into a QString, which
        // can give the trace its text.
        SCOPED_TRACE(FromCp1252(ToCp1252(c.caption)).toStdString());
        EXPECT_EQ(button.Caption(), ToCp1252(c.caption));
        EXPECT_EQ(button.IsDefaultButton(), c.defaultButton);
        EXPECT_EQ(button.IsCancelButton(), c.cancelButton);
        EXPECT_EQ(button.iconSize(), QSize(18, 18));
        button.SetCaption("ALLES klar?");  // a stored caption replaces the kind's
        EXPECT_EQ(button.text(), QStringLiteral("ALLES klar?"));
    }
}

// Each glyph bitmap: two pictures of 18 x 18 in 16 colours, olive in the bottom left corner
// and taken out as transparent; the disabled picture is a grey outline.
TEST(BitBtn, GlyphsHoldAnEnabledPictureAndAGreyOutline) {
    const std::pair<BitBtnKind, const char*> glyphs[] = {{bkOK, "BBOK"},
                                                         {bkYes, "BBYES"},
                                                         {bkNo, "BBNO"},
                                                         {bkRetry, "BBRETRY"},
                                                         {bkClose, "BBCLOSE"}};
    for (const auto& [kind, name] : glyphs) {
        SCOPED_TRACE(name);
        const QImage bitmap(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(name)));
        // Both pictures lie side by side, 2 x 18 = 36 wide. A bitmap missing from the resources
        // loads as a null image of size 0 x 0 and stops the test here, before any pixel is read.
        ASSERT_EQ(bitmap.size(), QSize(36, 18));
        EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
        EXPECT_LE(bitmap.colorCount(), 16);
        EXPECT_EQ(bitmap.pixel(0, 17), qRgb(128, 128, 0));

        const QIcon glyph = KindGlyph(kind);
        const QImage enabled = glyph.pixmap(QSize(18, 18), QIcon::Normal).toImage();
        const QImage disabled = glyph.pixmap(QSize(18, 18), QIcon::Disabled).toImage();
        ASSERT_EQ(enabled.size(), QSize(18, 18));
        // The same corner that is olive in the bitmap must be fully transparent in the icon.
        EXPECT_EQ(qAlpha(enabled.pixel(0, 17)), 0);
        std::set<QRgb> outlineColours;
        int opaque = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                opaque += qAlpha(enabled.pixel(x, y)) == 255;
                if (qAlpha(disabled.pixel(x, y)) != 0) {
                    // The alpha is set to 255 because qRgb gives opaque colours; thus only the
                    // colour itself counts in the comparison below.
                    outlineColours.insert(disabled.pixel(x, y) | 0xFF000000);
                }
            }
        }
        // Guards against an empty picture, which would pass the transparency check above.
        EXPECT_GT(opaque, 10);
        // The sets must be equal: a third colour fails, and so does an outline that lacks either
        // the grey or the white.
        EXPECT_EQ(outlineColours, (std::set<QRgb>{qRgb(128, 128, 128), qRgb(255, 255, 255)}));
    }
}

// The window lives on the stack and closing merely hides it, so it can still be asked for its
// visibility after the click.
TEST(BitBtn, CloseKindClosesTheWindowAndRaisesNoClickEvent) {
    QWidget window;
    TBitBtn close(&window, bkClose);
    bool clicked = false;
    close.OnClick = [&](QObject*) { clicked = true; };
    window.show();
    QTest::mouseClick(&close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(clicked);
}

TEST(Button, DisabledButtonRaisesNoClickEventAndDoubleClickRaisesTwo) {
    QWidget window;
    TButton button(&window);
    int clicks = 0;
    button.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    window.show();
    // A double click as the mouse sends it: press, release, double click, release.
    QTest::mouseClick(&button, Qt::LeftButton);
    // This sends the double click event alone. QWidget by default treats it as a further press, so
    // the release that follows completes the second click.
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The call from code must be as silent as the mouse on a disabled button, so the count stays
    // at 2.
    button.Click();
    EXPECT_EQ(clicks, 2);
}

TEST(Button, AccessKeyIsTheLetterAfterTheAmpersandInUpperCase) {
    const std::pair<const char16_t*, QChar> cases[] = {
        {u"&Wiederholen", u'W'}, {u"S&chließen", u'C'}, {u"&ärger", u'Ä'},
        {u"Addieren", QChar()},  {u"A && B", QChar()},  {u"Ende&", QChar()},
    };
    QWidget window;
    TButton button(&window);
    // One button takes all the captions in turn, so a key must also vanish again: "Addieren"
    // follows "&ärger" and must leave none. A doubled "&" and one at the very end name no key
    // either.
    for (const auto& [caption, key] : cases) {
        button.SetCaption(ToCp1252(caption));
        EXPECT_EQ(button.AccessKey(), key) << QString::fromUtf16(caption).toStdString();
        // The "&" is ours to handle: Qt must not add a delayed shortcut of its own.
        EXPECT_TRUE(button.shortcut().isEmpty());
    }
}

// A panel starts where the widths before it end: panel 5 at 100 + 100 + 160 + 100 + 145 = 605,
// panel 8 at 780. The last one's own width of 50 gives way to what is left, 980 - 780 = 200.
TEST(StatusBar, PanelsLieSideBySideAndTheLastRunsToTheRightEnd) {
    QWidget window;
    window.resize(980, 527);
    TStatusBar bar(&window);
    for (const int width : {100, 100, 160, 100, 145, 75, 50, 50, 50}) {
        bar.AddPanel(width, "");
    }
    window.show();
    EXPECT_EQ(bar.geometry(), QRect(0, 508, 980, 19));
    EXPECT_EQ(bar.PanelRect(0), QRect(0, 0, 100, 19));
    EXPECT_EQ(bar.PanelRect(5), QRect(605, 0, 75, 19));
    EXPECT_EQ(bar.PanelRect(8), QRect(780, 0, 200, 19));

    // The bar's top is now 700 - 19 = 681, and the last panel alone takes up the new width: 1300 -
    // 780 = 520.
    window.resize(1300, 700);  // docked: follows the bottom edge and the width
    EXPECT_EQ(bar.geometry(), QRect(0, 681, 1300, 19));
    EXPECT_EQ(bar.PanelRect(8), QRect(780, 0, 520, 19));

    bar.SetPanelText(5, "JA");
    EXPECT_EQ(bar.PanelText(5), "JA");
    EXPECT_EQ(bar.PanelText(4), "");
}

// The folder ends at the last "/" or "\", and the name is cut at its first full stop, not its
// last. The first letter stays as it is: "PROJECT1.EXE" gives "Project1", but "quorvel.bin.old"
// gives "quorvel" with a small q.
TEST(ProgramTitle, FileNameUpToItsFirstFullStopWithTheRestInLowerCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/Quorvel", "Quorvel"},
        {"C:\\Programme\\PROJECT1.EXE", "Project1"},
        {"/opt/quorvel.bin.old", "quorvel"},
        {"/home/a.b/QUORVEL", "Quorvel"},  // a full stop in a folder does not count
        {"\xC4RGER.exe", "\xC4rger"},      // code page 1252: "ÄRGER" -> "Ärger"
        {"/x/.hidden", ""},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ProgramTitleFromPath(path), title) << path;
    }
}

// Without a session bus D-Bus is told there is none, so that it starts none; a bus that the
// environment names, or the user's own bus in the runtime folder, is left to be used.
TEST(SessionBus, DBusIsToldThereIsNoneOnlyWhereNoneIsFound) {
    // For an unset variable qgetenv gives a null array, which differs from an empty one under
    // isNull(); restore below relies on this.
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    QTemporaryDir withBus;
    // A socket where the user's bus would listen.
    const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const QByteArray path = withBus.filePath("bus").toLocal8Bit();
    // Strictly less, so that at least one zero byte of the cleared address remains behind the path
    // to end it.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof where.sun_path);
    std::copy(path.begin(), path.end(), where.sun_path);
    // bind creates the socket file in the temporary folder. Nothing listens on it, so the case
    // with the user's bus rests on the file being there, not on a connection.
    ASSERT_EQ(bind(bus, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    struct Case {
        const char* name;
        const char* address;  // nullptr: unset
        QString runtime;
        // What the address must be after the call. "" also matches an unset variable, as a null
        // QByteArray compares equal to an empty one.
        QByteArray after;
    };
    const Case cases[] = {
        {"no bus anywhere", nullptr, empty.path(), "disabled:"},
        {"an empty address", "", empty.path(), "disabled:"},
        {"a bus named", "unix:path=/run/bus", empty.path(), "unix:path=/run/bus"},
        {"the user's bus", nullptr, withBus.path(), ""},
    };
    // Both variables are set afresh for each row, since the call may itself write the address: a
    // "disabled:" left by one row would otherwise count as a named bus in the next.
    for (const Case& c : cases) {
        if (c.address != nullptr) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
        } else {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        qputenv("XDG_RUNTIME_DIR", c.runtime.toLocal8Bit());
        KeepDBusFromStartingASessionBus();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.after) << c.name;
    }
    // Puts a variable back as it was, unsetting it if it was unset before, so that later tests in
    // this process find the same environment.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    };
    restore("DBUS_SESSION_BUS_ADDRESS", savedAddress);
    restore("XDG_RUNTIME_DIR", savedRuntime);
    close(bus);
}

}  // namespace
