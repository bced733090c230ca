// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/unit1.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include "common/convert_error.h"

#include "toolkit/controlsettings.h"
#include "toolkit/core/application.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tgroupbox.h"
#include "toolkit/tlabel.h"
#include "toolkit/tpanel.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatictext.h"
#include "toolkit/tstatusbar.h"
#include "window/choices.h"
#include "window/help_window.h"
#include "window/message_commands.h"
#include "window/print_command.h"
#include "window/random_key.h"
#include "window/text_conversion.h"

SavedStream BaseStream;
SavedStream KeyStream;
SavedStream ResultStream;
int GroupLength = 0;

namespace {

constexpr int kNoTabOrder = -1;

// Name, bounds in the parent and place in the parent's tab order: one row of the layout.
template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height,
               int tabOrder) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    if (tabOrder != kNoTabOrder) {
        SetTabOrder(control, tabOrder);
    }
    return control;
}

// The window icon at the sizes desktops show it, scaled from the large picture at build time.
QIcon WindowIcon() {
    QIcon icon;
    for (const QFileInfo& size : QDir(QStringLiteral(":/icons/window")).entryInfoList()) {
        icon.addFile(size.filePath());
    }
    return icon;
}

// Lets the error box show the conversion error's whole message, a NUL in it included (what()
// stops at the first NUL). The window whose handlers throw it sees to that, once, so that no
// main has to remember it.
void ReadConvertErrorsWhole() {
    static const bool added = [] {
        AddErrorMessageReader([](const std::exception& e) -> std::optional<std::string> {
            if (const auto* convert = dynamic_cast<const EConvertError*>(&e)) {
                return convert->Message();
            }
            return std::nullopt;
        });
        return true;
    }();
    (void)added;
}

// Frames and fixed texts.
void SetFixedTexts(TForm1& form) {
    form.Label1->SetCaption(ToCp1252(u"Universeller MODULO-Rechner für große Datenströme"));
    SetFontAndColor(form.Label1, MakeFont("Times New Roman", 21, FontStyle::BoldItalic), clMaroon);
    form.GroupBox1->SetCaption("Eingabezahlenstrom");
    form.GroupBox2->SetCaption("2. Summand");
    form.GroupBox3->SetCaption("Ausgabe-Zifffernstrom");
    form.GroupBox4->SetCaption("Steuerung");
    form.GroupBox5->SetCaption("Funktionen");
    form.StaticText1->SetCaption("begonnen am:");
    form.StaticText2->SetCaption("15.09.2016");
    SetFontAndColor(form.StaticText2, MakeFont("MS Sans Serif", 11, FontStyle::Regular), clGreen);
    form.StaticText3->SetCaption("Aktueller Stand:");
    form.StaticText4->SetCaption("03.11.2016");
    SetFontAndColor(form.StaticText4, MakeFont("MS Sans Serif", 11, FontStyle::Regular), clRed);
}

// Text boxes: base stream, key stream, result stream.
void SetUpBoxes(TForm1& form) {
    const QFont boxFont = MakeFont("Courier New", 19, FontStyle::Bold);
    SetBackground(form.Memo1, clNavy);
    SetFontAndColor(form.Memo1, boxFont, clYellow, QPalette::Text);
    form.Memo1->SetText("59797179496579409294971\r\n");
    SetBackground(form.Memo2, clMaroon);
    SetFontAndColor(form.Memo2, boxFont, clYellow, QPalette::Text);
    form.Memo2->SetText("271744615590217364418855027136\r\n");
    // The key box holds a key: what leaves it through the clipboard says so, and is forgotten.
    MemoOptions keyOptions = form.Memo2->Options();
    keyOptions.secret = true;
    form.Memo2->SetOptions(keyOptions);
    SetBackground(form.Memo3, clBlack);
    SetFontAndColor(form.Memo3, boxFont, clWhite, QPalette::Text);
    form.Memo3->SetText("????? ????? ...\r\n");
    // Screen readers name each box by its frame.
    form.Memo1->setAccessibleName(FromCp1252(form.GroupBox1->Caption()));
    form.Memo2->setAccessibleName(FromCp1252(form.GroupBox2->Caption()));
    form.Memo3->setAccessibleName(FromCp1252(form.GroupBox3->Caption()));
}

// Buttons. BitBtn3 and BitBtn4 keep the captions of their kinds.
void SetUpButtons(TForm1& form) {
    form.BitBtn6->SetCaption(ToCp1252(u"Fünfer-Gruppen schalten"));
    form.BitBtn7->SetCaption(ToCp1252(u"Fünfer-Gruppen schalten"));
    form.BitBtn8->SetCaption(ToCp1252(u"Fünfer-Gruppen schalten"));
    // The three toggles share a caption; screen readers tell them apart by their boxes.
    form.BitBtn6->setAccessibleDescription(FromCp1252(form.GroupBox1->Caption()));
    form.BitBtn7->setAccessibleDescription(FromCp1252(form.GroupBox2->Caption()));
    form.BitBtn8->setAccessibleDescription(FromCp1252(form.GroupBox3->Caption()));
    form.BitBtn1->SetCaption(ToCp1252(u"Basis-Zahlenstrom löschen"));
    form.BitBtn2->SetCaption(ToCp1252(u"Additions-Zahlenstrom löschen"));
    form.Button1->SetCaption(DirectionCommandText(OperationDirection::Addition));
    form.Button1->setEnabled(false);
    form.BitBtn5->SetCaption("ALLES klar?");
}

void SetUpRadioGroups(TForm1& form) {
    form.RadioGroup1->SetCaption("Zahlenformat");
    form.RadioGroup1->SetItems(FormatItems());
    form.RadioGroup1->SetItemIndex(0);
    form.RadioGroup2->SetCaption("Operations-Richtung");
    form.RadioGroup2->SetItems(DirectionItems());
    form.RadioGroup2->SetItemIndex(0);
    form.RadioGroup3->SetCaption(ToCp1252(u"Schlüssel zu kurz?"));
    form.RadioGroup3->SetItems({ToCp1252(u"erneut anhängen"), "warten auf Ziffern"});
    form.RadioGroup3->SetItemIndex(-1);
}

// Status bar: label and value in pairs; the last three panels stay empty.
void SetUpStatusBar(TStatusBar& bar) {
    bar.AddPanel(100, "Zahlensystem:");
    bar.AddPanel(100, FormatItemText(NumberFormat::Decimal));
    bar.AddPanel(160, "Mathematisches Verfahren:");
    bar.AddPanel(100, DirectionItemText(OperationDirection::Addition));
    bar.AddPanel(145, ToCp1252(u"Schlüssellänge hinreichend?:"));
    bar.AddPanel(75, "derzeit JA!!!");
    bar.AddPanel(50, "");
    bar.AddPanel(50, "");
    bar.AddPanel(50, "");
}

// Events, bound last so that building the window runs no handler. BitBtn4 closes the window
// by its kind; RadioGroup3 is only read.
void BindEvents(TForm1& form) {
    form.Button1->OnClick = [&form](QObject* sender) { form.Button1Click(sender); };
    form.BitBtn5->OnClick = [&form](QObject* sender) { form.BitBtn5Click(sender); };
    form.BitBtn6->OnClick = [&form](QObject* sender) { form.BitBtn6Click(sender); };
    form.BitBtn7->OnClick = [&form](QObject* sender) { form.BitBtn7Click(sender); };
    form.BitBtn8->OnClick = [&form](QObject* sender) { form.BitBtn8Click(sender); };
    form.RadioGroup1->OnClick = [&form](QObject* sender) { form.RadioGroup1Click(sender); };
    form.RadioGroup2->OnClick = [&form](QObject* sender) { form.RadioGroup2Click(sender); };
    form.BitBtn1->OnClick = [&form](QObject* sender) { form.BitBtn1Click(sender); };
    form.BitBtn2->OnClick = [&form](QObject* sender) { form.BitBtn2Click(sender); };
    form.BitBtn3->OnClick = [&form](QObject* sender) { form.BitBtn3Click(sender); };
}

// The commands the window adds to the boxes' menus.
void AddBoxCommands(TForm1& form) {
    AddRandomKeyCommand(*form.Memo2, *form.Memo1, *form.RadioGroup1);
    AddMessageCommands(*form.Memo1, *form.Memo3);
    AddPrintCommand(*form.Memo1, *form.GroupBox1);
    AddPrintCommand(*form.Memo2, *form.GroupBox2);
    AddPrintCommand(*form.Memo3, *form.GroupBox3);
    for (TMemo* box : {form.Memo1, form.Memo2, form.Memo3}) {
        AddTextConversionCommands(*box);
    }
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    ReadConvertErrorsWhole();
    setObjectName(QStringLiteral("Form1"));
    SetCaption(ToCp1252(u"MODULO-Rechner für Addition sowie Subtraktion - oder: Quorvel"));
    SetClientSize(980, 527);
    move(232, 156);
    setFont(MakeFont("MS Sans Serif", 11, FontStyle::Regular));
    setWindowIcon(WindowIcon());

    // The controls in the order the window creates them; a later one lies above an earlier one.
    QWidget* const form = Client();
    Panel1 = Place(new TPanel(form), "Panel1", -8, 0, 985, 505, 0);
    Label1 = Place(new TLabel(Panel1), "Label1", 32, 8, 483, 24, kNoTabOrder);
    GroupBox1 = Place(new TGroupBox(Panel1), "GroupBox1", 24, 40, 457, 225, 0);
    Memo1 = Place(new TMemo(GroupBox1), "Memo1", 8, 24, 433, 161, 0);
    BitBtn6 = Place(new TBitBtn(GroupBox1, bkOK), "BitBtn6", 256, 192, 185, 25, 1);
    GroupBox2 = Place(new TGroupBox(Panel1), "GroupBox2", 24, 272, 457, 225, 1);
    Memo2 = Place(new TMemo(GroupBox2), "Memo2", 8, 24, 433, 161, 0);
    BitBtn7 = Place(new TBitBtn(GroupBox2, bkOK), "BitBtn7", 256, 192, 185, 25, 1);
    GroupBox3 = Place(new TGroupBox(Panel1), "GroupBox3", 488, 40, 473, 225, 2);
    Memo3 = Place(new TMemo(GroupBox3), "Memo3", 16, 24, 441, 161, 0);
    BitBtn8 = Place(new TBitBtn(GroupBox3, bkOK), "BitBtn8", 272, 192, 185, 25, 1);
    GroupBox4 = Place(new TGroupBox(Panel1), "GroupBox4", 488, 272, 473, 225, 3);
    RadioGroup1 = Place(new TRadioGroup(GroupBox4), "RadioGroup1", 16, 24, 121, 73, 0);
    RadioGroup2 = Place(new TRadioGroup(GroupBox4), "RadioGroup2", 152, 24, 129, 73, 1);
    GroupBox5 = Place(new TGroupBox(GroupBox4), "GroupBox5", 16, 104, 441, 113, 2);
    BitBtn1 = Place(new TBitBtn(GroupBox5, bkNo), "BitBtn1", 8, 16, 201, 25, 0);
    BitBtn2 = Place(new TBitBtn(GroupBox5, bkNo), "BitBtn2", 8, 48, 201, 25, 1);
    BitBtn3 = Place(new TBitBtn(GroupBox5, bkRetry), "BitBtn3", 232, 48, 201, 25, 2);
    Button1 = Place(new TButton(GroupBox5), "Button1", 232, 16, 201, 25, 3);
    BitBtn5 = Place(new TBitBtn(GroupBox5, bkYes), "BitBtn5", 8, 80, 201, 25, 4);
    BitBtn4 = Place(new TBitBtn(GroupBox4, bkClose), "BitBtn4", 248, 184, 201, 25, 3);
    RadioGroup3 = Place(new TRadioGroup(GroupBox4), "RadioGroup3", 304, 24, 145, 73, 4);
    StaticText1 = Place(new TStaticText(Panel1), "StaticText1", 784, 16, 72, 17, 4);
    StaticText2 = Place(new TStaticText(Panel1), "StaticText2", 864, 16, 58, 17, 5);
    StaticText3 = Place(new TStaticText(Panel1), "StaticText3", 544, 16, 79, 17, 6);
    StaticText4 = Place(new TStaticText(Panel1), "StaticText4", 648, 16, 58, 17, 7);
    StatusBar1 = Place(new TStatusBar(form), "StatusBar1", 0, 508, 980, 19, kNoTabOrder);

    // Then what each shows, and what it does.
    SetFixedTexts(*this);
    SetUpBoxes(*this);
    SetUpButtons(*this);
    SetUpRadioGroups(*this);
    SetUpStatusBar(*StatusBar1);
    BindEvents(*this);
    AddBoxCommands(*this);
    AddHelpCommand(*this);

    Loaded();
}
