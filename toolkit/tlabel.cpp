// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tlabel.h"

TLabel::TLabel(QWidget* parent) : CustomLabel(parent) {}
