// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The warning and error boxes, and the application object that shows what leaves a handler.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <new>
#include <stdexcept>

#include "toolkit/core/messagebox.h"
#include "toolkit/core/programtitle.h"
#include "toolkit/tbutton.h"

namespace {

TEST(ErrorBoxText, AppendsAFullStopAndSpellsOutControlCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"'A' ist kein g\xFCltiger Integerwert", "'A' ist kein g\xFCltiger Integerwert."},
        {std::string("'\0' ist", 7), "'#0' ist."},  // a NUL no longer cuts the text short
        {"'\r'", "'#13'"},                          // "'" comes before "."
        {"", ""},
        {"Ende.", "Ende."},
        {"Ende-", "Ende-"},   // "-" comes before "."
        {"Ende/", "Ende/."},  // "/" comes after it
        {"\xFC", "\xFC."},    // codes above 127 count as above "."
        {"Zeile\n", "Zeile#10"},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(ErrorBoxText(message), text) << message;
    }
}

TEST(MessageBoxes, WarningErrorAndInformationBoxesAsRecorded) {
    MessageRecorder recorder;
    ShowWarningBox("... keine der Eingabeboxen darf leer sein!");
    ShowErrorBox("Zu wenig Arbeitsspeicher");
    ShowInformationBox("Blatt 00001 ist verbraucht");
    ASSERT_EQ(recorder.boxes.size(), 3u);
    EXPECT_EQ(recorder.boxes[0], (MessageBox{"Achtung!!!",
                                             "... keine der Eingabeboxen darf leer sein!",
                                             MessageIcon::None,
                                             {"OK"}}));
    EXPECT_EQ(recorder.boxes[1],
              (MessageBox{ProgramTitle(), "Zu wenig Arbeitsspeicher.", MessageIcon::Stop, {"OK"}}));
    // Its text as given: no full stop added.
    EXPECT_EQ(recorder.boxes[2],
              (MessageBox{
                  ProgramTitle(), "Blatt 00001 ist verbraucht", MessageIcon::Information, {"OK"}}));
    EXPECT_EQ(ProgramTitle(), "messagebox_tests");
}

// Answers the next real QMessageBox with OK, after noting what it showed.
class BoxAnswerer {
  public:
    BoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            timer_.stop();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modality = box->windowModality();
            for (QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
            }
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(10);
    }

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;

  private:
    QTimer timer_;
};

TEST(MessageBoxes, RealBoxesAreModalWithOneOkButtonAndTheFocusComesBack) {
    QWidget window;
    QLineEdit edit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit.setFocus();

    {
        BoxAnswerer warning;
        ShowWarningBox("... f\xFCgen Sie selbst in der Key-Box weitere Ziffern ein!");
        EXPECT_EQ(warning.title, QStringLiteral("Achtung!!!"));
        EXPECT_EQ(warning.text,
                  QStringLiteral("... fügen Sie selbst in der Key-Box weitere Ziffern ein!"));
        EXPECT_EQ(warning.icon, QMessageBox::NoIcon);
        EXPECT_EQ(warning.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(warning.modality, Qt::ApplicationModal);
    }
    {
        BoxAnswerer error;
        ShowErrorBox(std::string("'\0' ist kein g\xFCltiger Integerwert", 33));
        EXPECT_EQ(error.title, QStringLiteral("messagebox_tests"));
        EXPECT_EQ(error.text, QStringLiteral("'#0' ist kein gültiger Integerwert."));
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        EXPECT_EQ(error.buttons, QStringList{QStringLiteral("OK")});
    }
    // Two boxes in a row, and still the window and its focus come back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(edit.hasFocus());
}

// An exception that leaves a click handler ends up in the error box, and the program goes on.
TEST(Application, ShowsWhatLeavesAHandlerAndGoesOn) {
    struct Case {
        std::function<void()> fail;
        std::string shown;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("'x' ist kein g\xFCltiger Integerwert"); },
         "'x' ist kein g\xFCltiger Integerwert."},
        {[] { throw std::bad_alloc(); }, "Zu wenig Arbeitsspeicher."},
        {[] { std::string().reserve(std::string().max_size() + 1); }, "Zu wenig Arbeitsspeicher."},
    };
    QWidget window;
    TButton button(&window);
    window.show();
    for (const Case& c : cases) {
        MessageRecorder recorder;
        int clicks = 0;
        button.OnClick = [&](QObject*) {
            if (++clicks == 1) {
                c.fail();
            }
        };
        QTest::mouseClick(&button, Qt::LeftButton);  // fails
        QTest::mouseClick(&button, Qt::LeftButton);  // and the next click goes through
        EXPECT_EQ(clicks, 2);
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text, c.shown);
        EXPECT_EQ(recorder.boxes[0].icon, MessageIcon::Stop);
        EXPECT_FALSE(button.isDown());
    }
}

// Whatever gets past the handlers is caught by the application object itself.
TEST(Application, CatchesWhatAnyEventHandlerThrows) {
    struct Failing : QObject {
        bool event(QEvent* event) override {
            if (event->type() == QEvent::User) {
                throw std::runtime_error("kaputt");
            }
            return QObject::event(event);
        }
    };
    MessageRecorder recorder;
    Failing failing;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&failing, &event);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "kaputt.");
}

}  // namespace
