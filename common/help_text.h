// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's help, in German: the conversion table, the two message commands, what a pad pair
// is and how the partners share it. Simple HTML (UTF-8) that a text browser shows as it stands.

#include <string>

#include "engine/conversion_table.h"

// The help's title, for the window that shows it.
std::string HelpTitle();

// The whole help, its table drawn from `table`.
std::string HelpHtml(const ConversionTable& table = kStandardTable);
