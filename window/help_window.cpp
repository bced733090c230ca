// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/help_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "common/help_text.h"

namespace {

// F1 runs from the shortcut through ShowHelp to the presenter installed here; null selects the
// built-in window. The pointer is not owned, so a presenter must stay alive while installed.
HelpPresenter* presenter = nullptr;

}  // namespace

void WindowHelpPresenter::Show(QWidget* parent, const QString& title, const QString& html) {
    // Qt clears a QPointer when its object dies, so a dialog deleted along with its parent reads
    // as null here.
    static QPointer<QDialog> shown;
    // A call for another parent replaces the dialog, so at most one exists; deleting null does
    // nothing.
    if (shown == nullptr || shown->parentWidget() != parent) {
        delete shown;
        // Closing only hides it: the next F1 shows it again, and it goes with its window.
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("Hilfe"));
        auto* layout = new QVBoxLayout(dialog);
        auto* browser = new QTextBrowser(dialog);
        browser->setObjectName(QStringLiteral("HilfeText"));
        layout->addWidget(browser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
        // The Close button has the reject role, so its click arrives as rejected().
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
        layout->addWidget(buttons);
        dialog->resize(640, 720);
        shown = dialog;
    }
    // Set on every call, so a reused dialog shows the current title and text.
    shown->setWindowTitle(title);
    shown->findChild<QTextBrowser*>()->setHtml(html);
    shown->show();
    // show() alone would leave an already visible dialog behind other windows.
    shown->raise();
    shown->activateWindow();
}

HelpPresenter* SetHelpPresenter(HelpPresenter* next) {
    HelpPresenter* const before = presenter;
    presenter = next;
    return before;
}

HelpPresenter& CurrentHelpPresenter() {
    static WindowHelpPresenter window;
    return presenter != nullptr ? *presenter : window;
}

void ShowHelp(QWidget& window) {
    CurrentHelpPresenter().Show(&window, QString::fromStdString(HelpTitle()),
                                QString::fromStdString(HelpHtml()));
}

void AddHelpCommand(QWidget& window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    shortcut->setContext(Qt::WindowShortcut);
    // With the window as context object, the connection ends with it, before the captured
    // reference could dangle.
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window] { ShowHelp(window); });
}
