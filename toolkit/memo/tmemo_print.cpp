// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_print.h"
#include "common/secret_files.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/secret_files.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/programtitle.h"
#include "toolkit/memo/document/tmemo_rows.h"
#include "toolkit/memo/tmemo.h"

namespace {

constexpr qreal kPointSize = 10;

QFont PrintFont() {
    // The face the boxes use, so that the printout looks like the box.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    font.setPointSizeF(kPointSize);
    // Every character in its column.
    font.setKerning(false);
    return font;
}

// A character as the box shows it: controls, which have no picture, as a blank with an empty
// box drawn over it, the soft hyphen as a hyphen.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The pages of one printout and how they are filled.
class PageWriter {
  public:
    PageWriter(QPrinter& printer, QPainter& painter, const MemoPrintHeader& header)
        : printer_(printer), painter_(painter), header_(header), ranges_(printer.pageRanges()) {
        painter_.setFont(PrintFont());
        // A line of about half a point, whatever the printer's resolution.
        painter_.setPen(QPen(Qt::black, printer.resolution() / 144.0));
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        cell_ = std::max<qreal>(metrics.horizontalAdvance(QLatin1Char('0')), 1);
        line_ = std::max<qreal>(metrics.lineSpacing(), 1);
        ascent_ = metrics.ascent();
        width_ = printer.width();
        const qreal height = printer.height();
        columns_ = std::max(1, static_cast<int>(std::floor(width_ / cell_)));
        // The header line, a rule under it and a blank row.
        top_ = 2 * line_;
        rowsPerPage_ = std::max(1, static_cast<int>(std::floor((height - top_) / line_)));
        dateText_ = header_.date.toString(QStringLiteral("dd.MM.yyyy"));
        PrepareGlyphs();
    }

    int Columns() const { return columns_; }
    void SetPages(std::int64_t rows) {
        pages_ =
            static_cast<int>(std::max<std::int64_t>(1, (rows + rowsPerPage_ - 1) / rowsPerPage_));
    }

    // Draws one row; false when the printout is to stop.
    bool Row(std::string_view characters, const std::function<bool(int, int)>& onPage) {
        if (row_ % rowsPerPage_ == 0 &&
            !StartPage(static_cast<int>(row_ / rowsPerPage_) + 1, onPage)) {
            return false;
        }
        if (printing_) {
            DrawRow(characters, static_cast<int>(row_ % rowsPerPage_));
        }
        ++row_;
        return true;
    }

  private:
    bool StartPage(int page, const std::function<bool(int, int)>& onPage) {
        if (onPage && !onPage(page, pages_)) {
            return false;
        }
        printing_ = ranges_.isEmpty() || ranges_.contains(page);
        if (!printing_) {
            return true;
        }
        if (pagesPrinted_ > 0 && !printer_.newPage()) {
            throw MemoPrintError(PrintErrorText(printer_));
        }
        ++pagesPrinted_;
        DrawHeader(page);
        return true;
    }

    void DrawHeader(int page) {
        const QString right =
            dateText_ + QStringLiteral("   Seite %1 von %2").arg(page).arg(pages_);
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        const qreal rightWidth = metrics.horizontalAdvance(right);
        const QString left =
            metrics.elidedText(header_.title + QStringLiteral(" – ") + header_.caption,
                               Qt::ElideRight, std::max<qreal>(0, width_ - rightWidth - 2 * cell_));
        painter_.drawText(QPointF(0, ascent_), left);
        painter_.drawText(QPointF(width_ - rightWidth, ascent_), right);
        const qreal rule = line_ * 1.25;
        painter_.drawLine(QPointF(0, rule), QPointF(width_, rule));
    }

    // The glyph of each of the 256 characters, so that a row is placed glyph by glyph at its
    // columns, with no text layout: that is what makes a long printout quick.
    void PrepareGlyphs() {
        QFont pixelFont = painter_.font();
        pixelFont.setPixelSize(std::max(1, qRound(kPointSize * printer_.resolution() / 72.0)));
        raw_ = QRawFont::fromFont(pixelFont);
        QString all(256, QChar(' '));
        for (int byte = 0; byte < 256; ++byte) {
            all[byte] = QChar(Shown(static_cast<unsigned char>(byte)));
        }
        glyphs_ = raw_.isValid() ? raw_.glyphIndexesForString(all) : QList<quint32>();
        if (glyphs_.size() != 256) {
            raw_ = QRawFont();  // then the rows go through drawText
        }
    }

    static char16_t Shown(unsigned char byte) {
        const char16_t c = Cp1252ToUnicode(byte);
        return c == 0xAD ? u'-' : IsControl(c) ? u' ' : c;
    }

    void DrawRow(std::string_view characters, int index) {
        const qreal y = top_ + index * line_;
        const auto count = static_cast<qsizetype>(characters.size());
        if (raw_.isValid()) {
            rowGlyphs_.resize(count);
            rowPositions_.resize(count);
            for (qsizetype i = 0; i < count; ++i) {
                rowGlyphs_[i] =
                    glyphs_[static_cast<unsigned char>(characters[static_cast<std::size_t>(i)])];
                rowPositions_[i] = QPointF(static_cast<qreal>(i) * cell_, 0);
            }
            QGlyphRun run;
            run.setRawFont(raw_);
            run.setGlyphIndexes(rowGlyphs_);
            run.setPositions(rowPositions_);
            painter_.drawGlyphRun(QPointF(0, y + ascent_), run);
        } else {
            rowText_.resize(count);
            for (qsizetype i = 0; i < count; ++i) {
                rowText_[i] = QChar(
                    Shown(static_cast<unsigned char>(characters[static_cast<std::size_t>(i)])));
            }
            painter_.drawText(QPointF(0, y + ascent_), rowText_);
        }
        const qreal inset = cell_ / 5;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (IsControl(Cp1252ToUnicode(static_cast<unsigned char>(characters[i])))) {
                painter_.drawRect(QRectF(static_cast<qreal>(i) * cell_ + inset, y + ascent_ * 0.3,
                                         cell_ - 2 * inset, ascent_ * 0.7));
            }
        }
    }

    QPrinter& printer_;
    QPainter& painter_;
    const MemoPrintHeader& header_;
    const QPageRanges ranges_;
    QString dateText_;
    QRawFont raw_;
    QList<quint32> glyphs_;
    QList<quint32> rowGlyphs_;
    QList<QPointF> rowPositions_;
    QString rowText_;
    qreal cell_ = 1;
    qreal line_ = 1;
    qreal ascent_ = 0;
    qreal width_ = 0;
    qreal top_ = 0;
    int columns_ = 1;
    int rowsPerPage_ = 1;
    int pages_ = 1;
    std::int64_t row_ = 0;
    int pagesPrinted_ = 0;
    bool printing_ = false;
};

// Ends a printout that did not finish: nothing more goes to the printer, and a PDF file begun
// is removed, so that no half printout is left that looks whole.
void GiveUp(QPrinter& printer, QPainter& painter) {
    printer.abort();
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QFile::remove(printer.outputFileName());
    }
}

ModalMemoPrintPresenter modalPresenter;
MemoPrintPresenter* presenter = &modalPresenter;

}  // namespace

std::string PrintErrorText(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        return ToCp1252(QStringLiteral("In die Datei „%1“ kann nicht gedruckt werden.")
                            .arg(printer.outputFileName()));
    }
    return ToCp1252(QStringLiteral("Der Drucker „%1“ hat den Druckauftrag nicht angenommen.")
                        .arg(printer.printerName()));
}

bool PrintText(QPrinter& printer, std::string_view text, const MemoPrintHeader& header,
               const std::function<bool(int page, int pages)>& onPage) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Qt would create the file with the umask's mode; a printout may be a key. Where this
        // fails, Qt's own attempt below says why.
        CreatePrivateFileIfMissing(QFile::encodeName(printer.outputFileName()).toStdString());
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw MemoPrintError(PrintErrorText(printer));
    }
    try {
        PageWriter pages(printer, painter, header);
        std::int64_t rows = 0;
        MemoRows::ForEach(text, pages.Columns(), [&rows](std::int64_t, std::int64_t) {
            ++rows;
            return true;
        });
        pages.SetPages(rows);
        bool finished = true;
        MemoRows::ForEach(text, pages.Columns(), [&](std::int64_t start, std::int64_t end) {
            finished = pages.Row(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                onPage);
            return finished;
        });
        if (!finished) {
            GiveUp(printer, painter);
            return false;
        }
    } catch (...) {
        GiveUp(printer, painter);
        throw;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        throw MemoPrintError(PrintErrorText(printer));
    }
    return true;
}

void PrintMemo(TMemo& memo, const QString& caption) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(caption);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    if (!CurrentMemoPrintPresenter().ChoosePrinter(printer, &memo)) {
        return;
    }
    // A copy, so that nothing the box does while the progress box lets events through can pull
    // the text away from under the printout.
    const std::string text = memo.Text();
    const MemoPrintHeader header{FromCp1252(ProgramTitle()), caption, QDate::currentDate()};

    // Shown only when the printout takes longer than a moment; it keeps the window answering and
    // lets the user stop a long one. Modal, so that nobody edits or closes meanwhile.
    QProgressDialog progress(QStringLiteral("Der Text wird gedruckt …"),
                             QStringLiteral("Abbrechen"), 0, 1, memo.window());
    progress.setWindowTitle(QStringLiteral("Drucken"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(1000);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    PrintText(printer, text, header, [&progress](int page, int pages) {
        progress.setMaximum(pages);
        progress.setLabelText(
            QStringLiteral("Seite %1 von %2 wird gedruckt …").arg(page).arg(pages));
        progress.setValue(page - 1);
        return !progress.wasCanceled();
    });
}

bool ModalMemoPrintPresenter::ChoosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

MemoPrintStub::MemoPrintStub() : previous_(SetMemoPrintPresenter(this)) {}

MemoPrintStub::~MemoPrintStub() {
    SetMemoPrintPresenter(previous_);
}

bool MemoPrintStub::ChoosePrinter(QPrinter& printer, QWidget*) {
    ++asks;
    if (pdfPath.isEmpty()) {
        return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return true;
}

MemoPrintPresenter* SetMemoPrintPresenter(MemoPrintPresenter* newPresenter) {
    MemoPrintPresenter* old = presenter;
    presenter = newPresenter != nullptr ? newPresenter : &modalPresenter;
    return old;
}

MemoPrintPresenter& CurrentMemoPrintPresenter() {
    return *presenter;
}
