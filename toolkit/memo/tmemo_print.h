// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Printing a stream box: its text in a fixed-pitch font, its rows laid out as a box lays them
// out at the width of the page, under a header line with the program title, the box's caption,
// the date and the page number. The printer (or a PDF file) is chosen through a presenter that
// tests replace, so that nothing here opens a dialog in a test.

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

class QPrinter;
class QWidget;
class TMemo;

// A printer or a PDF file that refused the printout. The message is the error box's text.
class MemoPrintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What heads every page.
struct MemoPrintHeader {
    QString title;
    QString caption;
    QDate date;
};

// Prints `text` (code page 1252) on `printer`, honouring the page range chosen. `onPage(page,
// pages)` runs before each page is drawn; when it returns false the printout is given up (a
// PDF file begun is removed) and the result is false. Throws MemoPrintError when the printer
// refuses, std::bad_alloc when memory runs out; a PDF file begun is removed then too.
bool PrintText(QPrinter& printer, std::string_view text, const MemoPrintHeader& header,
               const std::function<bool(int page, int pages)>& onPage = {});

// The command "Drucken…": asks for a printer through the presenter, then prints a copy of the
// box's text (the box and its undo history stay as they are) with `caption` in the header and
// today's date. A printout that takes long shows its progress with a button to stop it. Throws
// like PrintText.
void PrintMemo(TMemo& memo, const QString& caption);

// The error box's text for a printer that refused.
std::string PrintErrorText(const QPrinter& printer);

// Lets the user choose the printer or a PDF file.
class MemoPrintPresenter {
  public:
    virtual ~MemoPrintPresenter() = default;
    // Sets `printer` up as the user chooses; false when they cancel.
    virtual bool ChoosePrinter(QPrinter& printer, QWidget* parent) = 0;
};

// The real thing: Qt's modal print dialog, which also offers a PDF file.
class ModalMemoPrintPresenter : public MemoPrintPresenter {
  public:
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override;
};

// For tests and random drivers: prints into the PDF file `pdfPath` without asking (an empty
// path cancels) and counts the printouts asked for. While it lives it is the presenter.
class MemoPrintStub : public MemoPrintPresenter {
  public:
    MemoPrintStub();
    ~MemoPrintStub() override;
    MemoPrintStub(const MemoPrintStub&) = delete;
    MemoPrintStub& operator=(const MemoPrintStub&) = delete;

    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override;

    QString pdfPath;
    int asks = 0;

  private:
    MemoPrintPresenter* previous_;
};

// Installs a presenter and returns the one before it; nullptr restores the modal one.
MemoPrintPresenter* SetMemoPrintPresenter(MemoPrintPresenter* presenter);
MemoPrintPresenter& CurrentMemoPrintPresenter();
