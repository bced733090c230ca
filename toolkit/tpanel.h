// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TPanel: a plain rectangle with a raised bevel one pixel wide and no text, on the dialog
// background; it holds other controls.

#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT

  public:
    explicit TPanel(QWidget* parent);
};
