// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Unit1: the calculator's one window and the streams its commands share.

#include "toolkit/tform.h"
#include "window/saved_stream.h"

class QObject;
class TBitBtn;
class TButton;
class TGroupBox;
class TLabel;
class TMemo;
class TPanel;
class TRadioGroup;
class TStaticText;
class TStatusBar;

// The saved streams, empty at start. They belong to the unit, not to the window, and are released
// in reverse order at the end of the program.
extern SavedStream BaseStream;
extern SavedStream KeyStream;
extern SavedStream ResultStream;
// The length of the last five-group text, 0 at start. Nothing in the program reads it; only
// tests do.
extern int GroupLength;

class TForm1 : public TForm {
    Q_OBJECT

  public:
    // Builds the window from its layout; no handler runs while it does.
    explicit TForm1(QWidget* parent = nullptr);

    TPanel* Panel1;
    TStatusBar* StatusBar1;
    TGroupBox* GroupBox1;
    TGroupBox* GroupBox2;
    TGroupBox* GroupBox3;
    TMemo* Memo1;
    TMemo* Memo2;
    TMemo* Memo3;
    TGroupBox* GroupBox4;
    TRadioGroup* RadioGroup1;
    TLabel* Label1;
    TRadioGroup* RadioGroup2;
    TGroupBox* GroupBox5;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBitBtn* BitBtn3;
    TButton* Button1;
    TBitBtn* BitBtn4;
    TStaticText* StaticText1;
    TStaticText* StaticText2;
    TBitBtn* BitBtn5;
    TRadioGroup* RadioGroup3;
    TStaticText* StaticText3;
    TStaticText* StaticText4;
    TBitBtn* BitBtn6;
    TBitBtn* BitBtn7;
    TBitBtn* BitBtn8;

    void RadioGroup2Click(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void BitBtn5Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void BitBtn6Click(QObject* Sender);
    void BitBtn7Click(QObject* Sender);
    void BitBtn8Click(QObject* Sender);
};
