// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "toolkit/accessibility.h"
#include "toolkit/controlsettings.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatusbar.h"

namespace {

TRadioGroup* GroupOf(QWidget* widget) {
    if (qobject_cast<QRadioButton*>(widget) == nullptr) {
        return nullptr;
    }
    return qobject_cast<TRadioGroup*>(widget->parentWidget());
}

// Whatever takes the focus and is neither a button nor a radio item is a text box here.
bool IsTextBox(QWidget* control) {
    return !control->isWindow() && qobject_cast<TButton*>(control) == nullptr &&
           GroupOf(control) == nullptr;
}

}  // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window), scrollArea_(new QScrollArea(this)), client_(new QWidget) {
    // Before any box of the form exists: Qt keeps the interface it first made for a widget.
    InstallAccessibleInterfaces();
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scrollArea_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(client_);
    client_->setAutoFillBackground(true);
    client_->setBackgroundRole(QPalette::Window);

    focusChanged_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now != nullptr && now->window() == this) {
                // The whole control, not only its caret as ensureWidgetVisible would have it.
                const QRect area(now->mapTo(client_, QPoint(0, 0)), now->size());
                scrollArea_->ensureVisible(area.center().x(), area.center().y(), area.width() / 2,
                                           area.height() / 2);
            }
            UpdateDefaultOutline();
        });
}

// The controls go before QObject would cut the connection, and focus moves while they do.
TForm::~TForm() {
    disconnect(focusChanged_);
}

std::string TForm::Caption() const {
    return ToCp1252(windowTitle());
}

void TForm::SetCaption(std::string_view caption) {
    setWindowTitle(FromCp1252(caption));
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrollArea_->setGeometry(rect());
}

void TForm::Loaded() {
    FixScrollRange();
    CollectControls();
    FilterControlKeys();
    FocusFirstStop();
    UpdateDefaultOutline();
}

// The scroll range reaches the right and bottom edges of the controls; a bar docked at the
// bottom adds its height below them.
void TForm::FixScrollRange() {
    int right = 0;
    int bottom = 0;
    int docked = 0;
    for (QObject* child : client_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr) {
            continue;
        }
        if (qobject_cast<TStatusBar*>(widget) != nullptr) {
            docked += widget->height();
            continue;
        }
        right = std::max(right, widget->geometry().right() + 1);
        bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    client_->setMinimumSize(right, bottom + docked);
}

// The Tab stops, and the buttons in creation order (for the default, cancel and access keys).
void TForm::CollectControls() {
    tabStops_.clear();
    CollectTabStops(client_);
    buttons_.clear();
    for (TButton* button : client_->findChildren<TButton*>()) {
        buttons_.push_back(button);
    }
    std::sort(buttons_.begin(), buttons_.end(),
              [](TButton* a, TButton* b) { return a->CreationOrder() < b->CreationOrder(); });
}

// Every control that can take the focus shows its keys to the form first.
void TForm::FilterControlKeys() {
    for (QWidget* widget : client_->findChildren<QWidget*>()) {
        if (widget->focusPolicy() != Qt::NoFocus) {
            widget->installEventFilter(this);
        }
    }
}

void TForm::FocusFirstStop() {
    for (QWidget* stop : tabStops_) {
        if (QWidget* target = FocusTarget(stop)) {
            target->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// Depth first through the windowed controls of each parent, by TabOrder.
void TForm::CollectTabStops(QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && TabOrder(widget) >= 0) {
            children.push_back(widget);
        }
    }
    std::stable_sort(children.begin(), children.end(),
                     [](QWidget* a, QWidget* b) { return TabOrder(a) < TabOrder(b); });
    for (QWidget* child : children) {
        if (qobject_cast<TRadioGroup*>(child) != nullptr || child->focusPolicy() != Qt::NoFocus) {
            tabStops_.push_back(child);
        } else {
            CollectTabStops(child);
        }
    }
}

QWidget* TForm::FocusTarget(QWidget* stop) const {
    QWidget* target = stop;
    if (auto* group = qobject_cast<TRadioGroup*>(stop)) {
        const int index = group->ItemIndex();
        if (index < 0) {
            return nullptr;
        }
        target = group->Item(index);
    }
    if (!target->isEnabled() || !target->isVisibleTo(this)) {
        return nullptr;
    }
    return target;
}

bool TForm::focusNextPrevChild(bool next) {
    if (tabStops_.empty()) {
        return QWidget::focusNextPrevChild(next);
    }
    QWidget* current = focusWidget();
    if (current != nullptr && !current->isEnabled()) {
        // The focused control is being disabled. The focus leaves it for no control at all,
        // not for its neighbour: a key meant for the control that went away must not land on
        // the next one (Enter on "Schließen" would end the program).
        return false;
    }
    if (TRadioGroup* group = GroupOf(current)) {
        current = group;
    }
    const auto count = static_cast<std::ptrdiff_t>(tabStops_.size());
    const auto found = std::find(tabStops_.begin(), tabStops_.end(), current);
    std::ptrdiff_t at = found == tabStops_.end() ? (next ? -1 : count) : found - tabStops_.begin();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        at = ((next ? at + 1 : at - 1) % count + count) % count;
        if (QWidget* target = FocusTarget(tabStops_[static_cast<std::size_t>(at)])) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// With no control focused the keys come to the form itself, and act as they would on a radio item.
void TForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(this, event)) {
        QWidget::keyPressEvent(event);
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* control = qobject_cast<QWidget*>(watched);
        if (control != nullptr && control->window() == this) {
            return HandleKey(control, static_cast<QKeyEvent*>(event));
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm::HandleKey(QWidget* control, QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool inTextBox = IsTextBox(control);
    const int key = event->key();
    return HandleTab(key, modifiers) || HandleAltF4(key, modifiers) ||
           HandleEnter(control, inTextBox, key, modifiers) ||
           HandleEscape(inTextBox, key, modifiers) || HandleAccessKey(inTextBox, key, modifiers);
}

bool TForm::HandleTab(int key, Qt::KeyboardModifiers modifiers) {
    if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) ||
        (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    focusNextPrevChild(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    return true;
}

bool TForm::HandleAltF4(int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_F4 || modifiers != Qt::AltModifier) {
        return false;
    }
    // Where a window manager takes Alt+F4 itself this never arrives; where none does, the
    // window still closes as users expect.
    close();
    return true;
}

// Enter clicks the focused button, or else the default button; in a text box it is a new line.
bool TForm::HandleEnter(QWidget* control, bool inTextBox, int key,
                        Qt::KeyboardModifiers modifiers) {
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || inTextBox) {
        return false;
    }
    if (modifiers == Qt::NoModifier) {
        auto* button = qobject_cast<TButton*>(control);
        if (button == nullptr) {
            button = FirstEnabled(&TButton::IsDefaultButton);
        }
        if (button != nullptr) {
            button->Click();
        }
    }
    return true;
}

// Escape clicks the cancel button, except in a text box; either way it goes no further.
bool TForm::HandleEscape(bool inTextBox, int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Escape) {
        return false;
    }
    if (!inTextBox && modifiers == Qt::NoModifier) {
        if (TButton* button = FirstEnabled(&TButton::IsCancelButton)) {
            button->Click();
        }
    }
    return true;
}

// An access key: with Alt anywhere, alone where the letter would not be typed.
bool TForm::HandleAccessKey(bool inTextBox, int key, Qt::KeyboardModifiers modifiers) {
    const bool alt = modifiers & Qt::AltModifier;
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) || (!alt && inTextBox) || key <= 0 ||
        key > 0xFFFF) {
        return false;
    }
    if (TButton* button = ButtonWithAccessKey(QChar(char16_t(key)).toUpper())) {
        button->Click();
        return true;
    }
    return false;
}

TButton* TForm::FirstEnabled(bool (TButton::*role)() const) const {
    for (TButton* button : buttons_) {
        if ((button->*role)() && button->isEnabled() && button->isVisibleTo(this)) {
            return button;
        }
    }
    return nullptr;
}

TButton* TForm::ButtonWithAccessKey(QChar key) const {
    for (TButton* button : buttons_) {
        if (!button->AccessKey().isNull() && button->AccessKey() == key && button->isEnabled() &&
            button->isVisibleTo(this)) {
            return button;
        }
    }
    return nullptr;
}

// While a button has the focus only it is outlined as the default; elsewhere every default
// button is.
void TForm::UpdateDefaultOutline() {
    auto* focused = qobject_cast<TButton*>(focusWidget());
    for (TButton* button : buttons_) {
        button->setDefault(focused != nullptr ? button == focused : button->IsDefaultButton());
    }
}
