// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The base box's "Nachricht verschlüsseln…" and "Nachricht entschlüsseln…": a whole message
// with a key pad, through the pad session that quorvel-stream uses too. The first converts the
// base box's text, takes the sheets of the copy's sending book and puts the whole cipher
// (indicator, cipher, check groups) into the result box; the second reads the cipher from the
// base box, checks it and puts the text into the result box, and only then burns the sheets.
// Each is one undo step of the result box; no key digit reaches a box. Every failure is one
// error box, with every box and the pad as they were.

class TMemo;

void EncryptMessage(TMemo& base, TMemo& result);
void DecryptMessage(TMemo& base, TMemo& result);

void AddMessageCommands(TMemo& base, TMemo& result);
