// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TButton: a push button with a centred caption. An "&" in the caption underlines the letter
// after it, the button's access key, which the form handles (see TForm).

#include <QPushButton>
#include <functional>
#include <string>
#include <string_view>

class TButton : public QPushButton {
    Q_OBJECT

  public:
    explicit TButton(QWidget* parent);

    // Code page 1252, "&" included, exactly as stored.
    std::string Caption() const;
    void SetCaption(std::string_view caption);

    // The access key in upper case, or a null character when the caption has none.
    QChar AccessKey() const;

    // The roles that Enter and Escape look for (TBitBtn kinds give them; a TButton has none).
    bool IsDefaultButton() const { return defaultButton_; }
    bool IsCancelButton() const { return cancelButton_; }

    // Buttons are numbered as they are made, so that "first in creation order" has a meaning.
    int CreationOrder() const { return creationOrder_; }

    // A click as by the mouse, Space, Enter or an access key; nothing while disabled.
    void Click();

    // The click event. It receives the button that raised it.
    std::function<void(QObject* sender)> OnClick;

  protected:
    void SetRoles(bool defaultButton, bool cancelButton);
    // What a click does: raise the click event. Kinds that do something else override it.
    virtual void Clicked();

  private:
    std::string caption_;
    bool defaultButton_ = false;
    bool cancelButton_ = false;
    int creationOrder_;
};
