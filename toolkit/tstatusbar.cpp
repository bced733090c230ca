// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tstatusbar.h"

#include <qdrawutil.h>
#include <QEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>

#include "toolkit/controlsettings.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/tstatusbar_reader_events.h"

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent), grip_(new QSizeGrip(this)) {
    setFocusPolicy(Qt::NoFocus);
    // Not the window's font: the status bar font of the desktop the layouts are made for, whose
    // texts fit the panels. Where that face is missing, the narrow cut of its free stand-in: the
    // regular cut is wider and would cut the longer panel texts off.
    QFont font = MakeFont("MS Sans Serif", 11, FontStyle::Regular);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("Liberation Sans")});
    setFont(font);
    grip_->setFocusPolicy(Qt::NoFocus);
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
    Dock();
}

void TStatusBar::AddPanel(int width, std::string_view text) {
    panels_.push_back({width, std::string(text)});
    update();
}

int TStatusBar::PanelWidth(int index) const {
    return panels_.at(static_cast<std::size_t>(index)).width;
}

std::string TStatusBar::PanelText(int index) const {
    return panels_.at(static_cast<std::size_t>(index)).text;
}

void TStatusBar::SetPanelText(int index, std::string_view text) {
    Panel& panel = panels_.at(static_cast<std::size_t>(index));
    if (panel.text == text) {
        return;
    }
    panel.text.assign(text);
    update(PanelRect(index));
    AnnouncePanelText(this, index);
}

QRect TStatusBar::PanelTextRect(int index) const {
    // Inside the bevel, which leaves a gap of two pixels to its neighbour as a status bar draws
    // them, with a margin of three pixels before the text and one around it.
    return PanelRect(index).adjusted(0, 2, -2, 0).adjusted(3, 1, -1, -1);
}

QRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i) {
        left += PanelWidth(i);
    }
    const int right = index + 1 == PanelCount() ? width() : left + PanelWidth(index);
    return QRect(QPoint(left, 0), QPoint(right - 1, height() - 1));
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        Dock();
    }
    return QWidget::eventFilter(watched, event);
}

void TStatusBar::Dock() {
    if (QWidget* parent = parentWidget()) {
        setGeometry(0, parent->height() - kHeight, parent->width(), kHeight);
    }
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize grip = grip_->sizeHint().boundedTo(QSize(kHeight, kHeight));
    grip_->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                       grip.height());
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect bevel = PanelRect(i).adjusted(0, 2, -2, 0);
        qDrawShadePanel(&painter, bevel, palette(), true, 1);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(PanelTextRect(i), Qt::AlignLeft | Qt::AlignVCenter,
                         FromCp1252(PanelText(i)));
    }
}
