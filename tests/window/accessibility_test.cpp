// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the window: every control has a role and a name of its own,
// the three toggles that share a caption are told apart by their descriptions. Read through
// Qt's accessibility interfaces; tests/atspi reads the same through the desktop's accessibility
// bus, with the events a changed status panel sends (Qt sends none while no reader listens).

#include <gtest/gtest.h>
#include <QAccessible>
#include <QRadioButton>
#include <QTest>

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tgroupbox.h"
#include "toolkit/tlabel.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatictext.h"
#include "toolkit/tstatusbar.h"
#include "window/unit1.h"

namespace {

struct Expected {
    QWidget* widget;
    QString name;
    QAccessible::Role role;
    QString description = {};
};

QString Name(QAccessibleInterface* accessible) {
    return accessible->text(QAccessible::Name);
}

class Accessibility : public testing::Test {
  protected:
    void SetUp() override { form_.show(); }
    TForm1 form_;
};

TEST_F(Accessibility, EveryControlHasItsOwnNameAndRole) {
    const auto push = QAccessible::Button;
    const auto radio = QAccessible::RadioButton;
    const auto box = QAccessible::EditableText;
    const auto frame = QAccessible::Grouping;
    const auto text = QAccessible::StaticText;
    const QString toggle = QString::fromUtf8("Fünfer-Gruppen schalten");
    const std::vector<Expected> expected = {
        {form_.GroupBox1, "Eingabezahlenstrom", frame},
        {form_.GroupBox2, "2. Summand", frame},
        {form_.GroupBox3, "Ausgabe-Zifffernstrom", frame},
        {form_.GroupBox4, "Steuerung", frame},
        // Frames inside the "Steuerung" frame: Qt would name them after it.
        {form_.RadioGroup1, "Zahlenformat", frame},
        {form_.RadioGroup2, "Operations-Richtung", frame},
        {form_.RadioGroup3, QString::fromUtf8("Schlüssel zu kurz?"), frame},
        {form_.GroupBox5, "Funktionen", frame},
        {form_.Memo1, "Eingabezahlenstrom", box},
        {form_.Memo2, "2. Summand", box},
        {form_.Memo3, "Ausgabe-Zifffernstrom", box},
        {form_.BitBtn6, toggle, push, "Eingabezahlenstrom"},
        {form_.BitBtn7, toggle, push, "2. Summand"},
        {form_.BitBtn8, toggle, push, "Ausgabe-Zifffernstrom"},
        {form_.BitBtn1, QString::fromUtf8("Basis-Zahlenstrom löschen"), push},
        {form_.BitBtn2, QString::fromUtf8("Additions-Zahlenstrom löschen"), push},
        // Access-key markers are not read out.
        {form_.BitBtn3, "Wiederholen", push},
        {form_.BitBtn4, QString::fromUtf8("Schließen"), push},
        {form_.Button1, "Addieren", push},
        {form_.BitBtn5, "ALLES klar?", push},
        {form_.RadioGroup1->Item(1), QString::fromUtf8("Binär"), radio},
        {form_.RadioGroup2->Item(1), "Subtraktion", radio},
        {form_.RadioGroup3->Item(0), QString::fromUtf8("erneut anhängen"), radio},
        {form_.Label1, QString::fromUtf8("Universeller MODULO-Rechner für große Datenströme"),
         text},
        {form_.StaticText1, "begonnen am:", text},
        {form_.StaticText4, "03.11.2016", text},
    };
    for (const Expected& e : expected) {
        const std::string control = e.widget->objectName().toStdString();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(e.widget);
        ASSERT_NE(accessible, nullptr) << control;
        EXPECT_EQ(Name(accessible), e.name) << control;
        EXPECT_EQ(accessible->role(), e.role) << control;
        EXPECT_EQ(accessible->text(QAccessible::Description), e.description) << control;
    }
}

TEST_F(Accessibility, StatusPanelsAreReadAsTheyChange) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form_.StatusBar1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    ASSERT_EQ(bar->childCount(), 9);
    QAccessibleInterface* format = bar->child(1);
    EXPECT_EQ(format->role(), QAccessible::StaticText);
    EXPECT_EQ(Name(bar->child(0)), "Zahlensystem:");
    EXPECT_EQ(Name(format), "Dezimal");
    EXPECT_EQ(bar->indexOfChild(format), 1);
    EXPECT_EQ(format->parent(), bar);

    QRadioButton* binary = form_.RadioGroup1->Item(1);
    QTest::mouseClick(binary, Qt::LeftButton, {}, QPoint(6, binary->height() / 2));
    EXPECT_EQ(Name(format), QString::fromUtf8("Binär"));
    // A panel is found where it lies on the screen.
    EXPECT_EQ(bar->childAt(format->rect().center().x(), format->rect().center().y()), format);
}

}  // namespace
