// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_menu.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "toolkit/core/application.h"
#include "toolkit/memo/tmemo_host.h"

// Builds the context menu from the box's state at the moment of opening and runs the owner's added
// commands from the menu or by key. The box's entries go through MemoHost::Perform, the owner's
// through RunShowingErrors. Both ways to an owner's command read the same commands_ list, whose
// order is the order in the menu.
void MemoMenu::AddCommand(MemoCommand command) {
    commands_.push_back(std::move(command));
}

QMenu* MemoMenu::Create(QWidget* parent) {
    auto* menu = new QMenu(parent);
    MemoHost* box = &box_;
    const auto add = [box, menu](const QString& text, bool enabled, MemoAction boxAction) {
        // The box's widget is the context of the connection, so the entry no longer calls the box
        // once that widget is destroyed.
        QAction* action =
            menu->addAction(text, &box->BoxWidget(), [box, boxAction] { box->Perform(boxAction); });
        action->setEnabled(enabled);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const std::int64_t selStart = box_.SelStart();
    const std::int64_t selEnd = box_.SelEnd();
    const bool selected = selStart != selEnd;
    add(QStringLiteral("Rückgängig"), box_.CanUndo(), MemoAction::Undo);
    menu->addSeparator();
    add(QStringLiteral("Ausschneiden"), selected, MemoAction::Cut);
    add(QStringLiteral("Kopieren"), selected, MemoAction::Copy);
    add(QStringLiteral("Einfügen"), clipboard != nullptr && clipboard->hasText(),
        MemoAction::Paste);
    add(QStringLiteral("Löschen"), selected, MemoAction::DeleteSelection);
    menu->addSeparator();
    // Off when the whole text is already selected, and also in an empty box, where both sides are
    // 0.
    add(QStringLiteral("Alles markieren"), selEnd - selStart != box_.TextLength(),
        MemoAction::SelectAll);
    menu->addSeparator();
    const auto addWithKey = [menu](const QString& text, const QKeySequence& key, bool enabled,
                                   auto run) {
        QAction* action = menu->addAction(text, run);
        action->setEnabled(enabled);
        action->setShortcut(key);
        action->setShortcutVisibleInContextMenu(true);
    };
    // The key given here repeats the binding in kActionKeys, as does the one for saving; a change
    // must be made in both places.
    addWithKey(QStringLiteral("Aus Datei laden…"), QKeySequence(Qt::CTRL | Qt::Key_O),
               box_.BoxWidget().isEnabled(), [box] { box->Perform(MemoAction::LoadFile); });
    addWithKey(QStringLiteral("In Datei speichern…"), QKeySequence(Qt::CTRL | Qt::Key_S), true,
               [box] { box->Perform(MemoAction::SaveFile); });
    // The entry keeps the index, not a reference: a command added while the menu is open may move
    // the vector's elements, but the index still finds the same one.
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const MemoCommand& command = commands_[i];
        if (command.separatorBefore) {
            menu->addSeparator();
        }
        // An owner's command runs like a handler: what it throws ends it and shows in the error
        // box.
        addWithKey(command.text, command.key, !command.enabled || command.enabled(),
                   [this, i] { RunShowingErrors(commands_[i].run); });
    }
    return menu;
}

const MemoCommand* MemoMenu::CommandFor(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const MemoCommand& command : commands_) {
        // A command without a key is reachable only through the menu. If two commands share a key,
        // the one added first wins.
        if (!command.key.isEmpty() && command.key == pressed) {
            return &command;
        }
    }
    return nullptr;
}

bool MemoMenu::HasCommandFor(const QKeyEvent& event) const {
    return CommandFor(event) != nullptr;
}

bool MemoMenu::RunCommandFor(const QKeyEvent& event) {
    const MemoCommand* command = CommandFor(event);
    if (command == nullptr) {
        return false;
    }
    // A command without an enabled function counts as enabled; calling the empty function would
    // throw. A disabled command still returns true below, so its key counts as handled.
    if (!command->enabled || command->enabled()) {
        RunShowingErrors(command->run);
    }
    return true;
}

void MemoMenu::Popup(const QContextMenuEvent& event) {
    if (event.reason() == QContextMenuEvent::Keyboard) {
        PopupAtCaret();
    } else {
        PopupAt(event.globalPos());
    }
}

void MemoMenu::PopupAtCaret() {
    // CaretRect is in viewport coordinates and must be mapped from there. Its lower left corner
    // keeps the caret's row visible above the menu.
    PopupAt(box_.BoxWidget().viewport()->mapToGlobal(box_.CaretRect().bottomLeft()));
}

void MemoMenu::PopupAt(const QPoint& at) {
    QMenu* menu = Create(&box_.BoxWidget());
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}
