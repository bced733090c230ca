// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tstatictext.h"

// The box of its own: the background is filled, where a label shows its parent's.
TStaticText::TStaticText(QWidget* parent) : CustomLabel(parent) {
    setAutoFillBackground(true);
}
