// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The key box's "Zufallsschlüssel erzeugen" (Ctrl+R): a key of random digits in the chosen
// number format, as long as the base box's text, from the operating system's generator.

class TMemo;
class TRadioGroup;

// The command goes to `key`; the digits are as many as `base` has characters, in the format that
// `formatChoice` has chosen.
void AddRandomKeyCommand(TMemo& key, const TMemo& base, const TRadioGroup& formatChoice);
