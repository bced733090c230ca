// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every box's "Text in Ziffern umwandeln" and "Ziffern in Text umwandeln": the box's whole text
// through the conversion table, in place, as one undo step.

class TMemo;

enum class TextConversion { ToDigits, ToText };

// Converts the box's text. A failure leaves text and undo history as they are, puts the caret
// at the failing character (or the first digit of the failing code), scrolls it into view and
// shows the message in the error box. Running out of memory throws std::bad_alloc with the box
// unchanged.
void ConvertBoxText(TMemo& box, TextConversion conversion);

// The two commands in the box's menu.
void AddTextConversionCommands(TMemo& box);
