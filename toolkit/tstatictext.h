// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TStaticText: text in a borderless box of its own. It has a place in the tab order of its
// parent but never takes the focus.

#include "toolkit/customlabel.h"

class TStaticText : public CustomLabel {
    Q_OBJECT

  public:
    explicit TStaticText(QWidget* parent);
};
