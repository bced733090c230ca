// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's message boxes, all modal for the whole program with one "OK" button: the warning
// box (title "Achtung!!!", no icon), the error box (the program title, the stop icon) and the
// information box (the program title, the information icon). All go through one presenter: a
// real QMessageBox unless a test has put a recorder in.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class MessageIcon { None, Stop, Information };

// A box as the user sees it. Texts are code page 1252.
struct MessageBox {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    std::vector<std::string> buttons;

    friend bool operator==(const MessageBox&, const MessageBox&) = default;
};

class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    // Returns when the box has been closed; how it was closed does not matter.
    virtual void Present(const MessageBox& box) = 0;
};

// The real thing: a modal QMessageBox over the active window; focus and active window come back
// when it closes.
class ModalMessagePresenter : public MessagePresenter {
  public:
    void Present(const MessageBox& box) override;
};

// For tests: keeps every box and returns at once. While it lives it is the presenter.
class MessageRecorder : public MessagePresenter {
  public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Present(const MessageBox& box) override;

    std::vector<MessageBox> boxes;
    // Runs at the moment a box opens, so a test can look at the window while it is up.
    std::function<void(const MessageBox&)> onOpen;

  private:
    MessagePresenter* previous_;
};

// Installs a presenter and returns the one before it; nullptr restores the modal one.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);

void ShowWarningBox(std::string_view text);
// The message of an error that ended a handler.
void ShowErrorBox(std::string_view message);
// Something the user has to know after a command went through.
void ShowInformationBox(std::string_view text);

// The error box's text for a message: a full stop appended when the message is not empty and
// its last character has a code above that of ".", and every character with a code below 32
// shown as "#" and its decimal code, so that nothing in it is invisible or cuts it short.
std::string ErrorBoxText(std::string_view message);
