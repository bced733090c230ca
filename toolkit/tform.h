// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TForm: a top-level application window. Its controls sit on a client widget at fixed places;
// enlarging the window leaves them where they are, and while the window is smaller than its
// content, scroll bars scroll the whole content, the status bar included.
//
// The form owns the keyboard of its controls: the Tab order (by each control's TabOrder within
// its parent, passing over what cannot take the focus), Enter and Escape for the default and
// cancel buttons, access keys, and the outline of the default buttons.

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QScrollArea;
class TButton;
class TRadioGroup;

class TForm : public QWidget {
    Q_OBJECT

  public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(std::string_view caption);

    // The parent of the form's top-level controls; its origin is the client area's top left.
    QWidget* Client() const { return client_; }
    QScrollArea* ScrollArea() const { return scrollArea_; }
    void SetClientSize(int width, int height) { resize(width, height); }

  protected:
    // Call once every control exists: takes over the keyboard of the controls, fixes the scroll
    // range and puts the focus on the first stop that can take it.
    void Loaded();

    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The steps of Loaded().
    void FixScrollRange();
    void CollectControls();
    void FilterControlKeys();
    void FocusFirstStop();

    // The focusable stops of the Tab order in order: text boxes, buttons and radio groups (a
    // group stands for its chosen item).
    void CollectTabStops(QWidget* parent);
    // The widget that gets the focus for a stop, or nullptr when the stop cannot take it now.
    QWidget* FocusTarget(QWidget* stop) const;

    // HandleKey tries each kind of key the form owns in turn; each step returns whether the key
    // was the form's (and so goes no further).
    bool HandleKey(QWidget* control, QKeyEvent* event);
    bool HandleTab(int key, Qt::KeyboardModifiers modifiers);
    bool HandleAltF4(int key, Qt::KeyboardModifiers modifiers);
    bool HandleEnter(QWidget* control, bool inTextBox, int key, Qt::KeyboardModifiers modifiers);
    bool HandleEscape(bool inTextBox, int key, Qt::KeyboardModifiers modifiers);
    bool HandleAccessKey(bool inTextBox, int key, Qt::KeyboardModifiers modifiers);
    TButton* FirstEnabled(bool (TButton::*role)() const) const;
    TButton* ButtonWithAccessKey(QChar key) const;
    void UpdateDefaultOutline();

    QMetaObject::Connection focusChanged_;
    QScrollArea* scrollArea_;
    QWidget* client_;
    std::vector<QWidget*> tabStops_;
    std::vector<TButton*> buttons_;  // in creation order
};
