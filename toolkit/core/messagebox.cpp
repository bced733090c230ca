// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "toolkit/core/cp1252.h"
#include "toolkit/core/programtitle.h"

namespace {

ModalMessagePresenter modalPresenter;
MessagePresenter* presenter = &modalPresenter;

}  // namespace

void ModalMessagePresenter::Present(const MessageBox& box) {
    // A box that follows another at once may find no window active yet: the window system gives
    // the activation back in its own time. It belongs to the same window as the box before.
    static QPointer<QWidget> lastActive;
    QPointer<QWidget> active = QApplication::activeWindow();
    if (active == nullptr) {
        active = lastActive;
    }
    lastActive = active;
    QPointer<QWidget> focus = active != nullptr ? active->focusWidget() : nullptr;

    // Parented to the active window so that it opens on that window's monitor; modal for the
    // whole program.
    QMessageBox message(active);
    message.setWindowModality(Qt::ApplicationModal);
    message.setWindowTitle(FromCp1252(box.title));
    message.setTextFormat(Qt::PlainText);
    message.setText(FromCp1252(box.text));
    switch (box.icon) {
        case MessageIcon::None:
            message.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Stop:
            message.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Information:
            message.setIcon(QMessageBox::Information);
            break;
    }
    message.setStandardButtons(QMessageBox::Ok);
    message.button(QMessageBox::Ok)->setIcon(QIcon());  // a plain "OK", as the box is described
    message.exec();

    if (active != nullptr) {
        active->activateWindow();
    }
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

MessageRecorder::MessageRecorder() : previous_(SetMessagePresenter(this)) {}

MessageRecorder::~MessageRecorder() {
    SetMessagePresenter(previous_);
}

void MessageRecorder::Present(const MessageBox& box) {
    boxes.push_back(box);
    if (onOpen) {
        onOpen(box);
    }
}

MessagePresenter* SetMessagePresenter(MessagePresenter* newPresenter) {
    MessagePresenter* old = presenter;
    presenter = newPresenter != nullptr ? newPresenter : &modalPresenter;
    return old;
}

void ShowWarningBox(std::string_view text) {
    presenter->Present({"Achtung!!!", std::string(text), MessageIcon::None, {"OK"}});
}

void ShowErrorBox(std::string_view message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    presenter->Present({ProgramTitle(), ErrorBoxText(message), MessageIcon::Stop, {"OK"}});
}

void ShowInformationBox(std::string_view text) {
    presenter->Present({ProgramTitle(), std::string(text), MessageIcon::Information, {"OK"}});
}

std::string ErrorBoxText(std::string_view message) {
    std::string text;
    for (const char c : message) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32) {
            text += '#';
            text += std::to_string(code);
        } else {
            text += c;
        }
    }
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        text += '.';
    }
    return text;
}
