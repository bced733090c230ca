#include "toolkit/memo/tmemo_menu.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "toolkit/core/tapplication.h"
#include "toolkit/memo/tmemo_host.h"

void MemoMenu::AddCommand(TMemoCommand command) {
    commands_.push_back(std::move(command));
}

QMenu* MemoMenu::Create(QWidget* parent) {
    auto* menu = new QMenu(parent);
    MemoHost* box = &box_;
    const auto add = [box, menu](const QString& text, bool enabled, MemoBoxCommand command) {
        QAction* action =
            menu->addAction(text, &box->BoxWidget(), [box, command] { box->Perform(command); });
        action->setEnabled(enabled);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const auto [selStart, selEnd] = box_.SelectedRange();
    const bool selected = selStart != selEnd;
    add(QStringLiteral("Rückgängig"), box_.UndoAvailable(), MemoBoxCommand::Undo);
    menu->addSeparator();
    add(QStringLiteral("Ausschneiden"), selected, MemoBoxCommand::Cut);
    add(QStringLiteral("Kopieren"), selected, MemoBoxCommand::Copy);
    add(QStringLiteral("Einfügen"), clipboard != nullptr && clipboard->hasText(),
        MemoBoxCommand::Paste);
    add(QStringLiteral("Löschen"), selected, MemoBoxCommand::Delete);
    menu->addSeparator();
    add(QStringLiteral("Alles markieren"), selEnd - selStart != box_.TextSize(),
        MemoBoxCommand::SelectAll);
    menu->addSeparator();
    const auto addWithKey = [menu](const QString& text, const QKeySequence& key, bool enabled,
                                   auto run) {
        QAction* action = menu->addAction(text, run);
        action->setEnabled(enabled);
        action->setShortcut(key);
        action->setShortcutVisibleInContextMenu(true);
    };
    addWithKey(QStringLiteral("Aus Datei laden…"), QKeySequence(Qt::CTRL | Qt::Key_O),
               box_.BoxWidget().isEnabled(), [box] { box->Perform(MemoBoxCommand::LoadFile); });
    addWithKey(QStringLiteral("In Datei speichern…"), QKeySequence(Qt::CTRL | Qt::Key_S), true,
               [box] { box->Perform(MemoBoxCommand::SaveFile); });
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const TMemoCommand& command = commands_[i];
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

const TMemoCommand* MemoMenu::CommandFor(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const TMemoCommand& command : commands_) {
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
    const TMemoCommand* command = CommandFor(event);
    if (command == nullptr) {
        return false;
    }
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
    PopupAt(box_.BoxWidget().viewport()->mapToGlobal(box_.CaretArea().bottomLeft()));
}

void MemoMenu::PopupAt(const QPoint& at) {
    QMenu* menu = Create(&box_.BoxWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}
