// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TLabel: text drawn straight on its parent. It never takes the focus.

#include "toolkit/customlabel.h"

class TLabel : public CustomLabel {
    Q_OBJECT

  public:
    explicit TLabel(QWidget* parent);
};
