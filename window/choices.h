// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's two choices of a calculation, number format (RadioGroup1) and operation direction
// (RadioGroup2): the words their items, Button1 and the status panels show, and the mapping of
// an item index to the engine's enums. Each word is written here once; code page 1252. Beside
// them the preparation's choice for a short key (RadioGroup3), by item index.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/combine.h"
#include "engine/digits.h"

// The format of item `itemIndex` of the format choice; nothing for an index outside its items.
std::optional<NumberFormat> FormatFromIndex(int itemIndex);

// Item 0 of the direction choice is addition; every other index, -1 included, subtracts.
OperationDirection DirectionFromIndex(int itemIndex);

// Item texts. "Dezimal", "Binär", "Hexadezimal": the format's item, and its text in status
// panel 1.
std::string_view FormatItemText(NumberFormat format);
// The item text of an item index: no text for an index outside the items.
std::optional<std::string_view> NumberFormatText(int index);
// "Addition", "Subtraktion": the direction's item, and status panel 3 at start.
std::string_view DirectionItemText(OperationDirection direction);

// Command texts. "Addieren", "Subtrahieren": the caption of Button1, which runs the command, and
// status panel 3 after a choice.
std::string_view DirectionCommandText(OperationDirection direction);
// The command text, not the item text, of an item index: "Addieren" for 0, "Subtrahieren" for
// every other index.
std::string_view DirectionText(int index);

// The items of the two radio groups, in index order.
std::vector<std::string> FormatItems();
std::vector<std::string> DirectionItems();

// The items of RadioGroup3: what the preparation does with a key shorter than the base. With no
// item chosen (index -1) it only warns, as with WaitForDigits.
enum ShortKeyPolicy { AppendAgain = 0, WaitForDigits = 1 };
