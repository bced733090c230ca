// What a screen reader finds in the window: every box, button, radio item and status panel has
// a name and a role, through Qt's accessibility interfaces.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QRadioButton>
#include <QTest>

#include "toolkit/cp1252.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tmemo.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatusbar.h"
#include "window/unit1.h"

namespace {

struct Expected {
    QWidget* widget;
    QString name;
    QAccessible::Role role;
};

QString Name(QAccessibleInterface* accessible) {
    return accessible->text(QAccessible::Name);
}

class Accessibility : public testing::Test {
  protected:
    void SetUp() override { form_.show(); }
    TForm1 form_;
};

TEST_F(Accessibility, BoxesButtonsAndRadioItemsHaveNamesAndRoles) {
    const auto push = QAccessible::Button;
    const auto radio = QAccessible::RadioButton;
    const auto box = QAccessible::EditableText;
    const std::vector<Expected> expected = {
        {form_.Memo1, "Eingabezahlenstrom", box},
        {form_.Memo2, "2. Summand", box},
        {form_.Memo3, "Ausgabe-Zifffernstrom", box},
        {form_.BitBtn6, QString::fromUtf8("Fünfer-Gruppen schalten"), push},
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
    };
    for (const Expected& e : expected) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(e.widget);
        ASSERT_NE(accessible, nullptr) << e.widget->objectName().toStdString();
        EXPECT_EQ(Name(accessible), e.name) << e.widget->objectName().toStdString();
        EXPECT_EQ(accessible->role(), e.role) << e.widget->objectName().toStdString();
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
