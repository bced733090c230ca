// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// F1: the German help (the conversion table, the message commands, the pad pair) in a window of
// its own, through a presenter that tests replace.

#include <QString>

class QWidget;

class HelpPresenter {
  public:
    virtual ~HelpPresenter() = default;
    // `html`: the help as simple HTML.
    virtual void Show(QWidget* parent, const QString& title, const QString& html) = 0;
};

// The real thing: a window beside the main one that stays open while the user works, raised
// again by the next F1.
class WindowHelpPresenter : public HelpPresenter {
  public:
    void Show(QWidget* parent, const QString& title, const QString& html) override;
};

// Installs a presenter and returns the one before it; nullptr restores the window.
HelpPresenter* SetHelpPresenter(HelpPresenter* presenter);
HelpPresenter& CurrentHelpPresenter();

// Shows the help over `window`.
void ShowHelp(QWidget& window);

// F1 anywhere in `window` shows the help.
void AddHelpCommand(QWidget& window);
