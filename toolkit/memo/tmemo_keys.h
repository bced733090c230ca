// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stream box's keyboard map: which key moves the caret, which runs a command, and what a
// key types. Only the map; TMemo carries the moves and commands out.

#include <optional>
#include <string>

#include "toolkit/memo/tmemo_actions.h"

class QKeyEvent;

enum class MemoMove {
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
    PageUp,
    PageDown
};

// The move of a key: plain or with Ctrl; Shift (which selects while moving) is left aside.
std::optional<MemoMove> MoveFor(const QKeyEvent& event);
// The command of a key; Escape is taken and does nothing.
std::optional<MemoAction> ActionFor(const QKeyEvent& event);
// The code page 1252 text a key types; empty for a command or access key and control characters.
std::string TypedText(const QKeyEvent& event);
// Whether the box acts on the key (so that it is not a shortcut of the window).
bool IsOwnKey(const QKeyEvent& event);
