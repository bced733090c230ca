// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the stream box does on a key or a context menu entry: one list for both, carried out by
// TMemo::Perform.
enum class MemoAction {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    DeleteSelection,
    SelectAll,
    DeleteBack,
    DeleteForward,
    DeleteWordBack,
    DeleteWordForward,
    NewLine,
    LoadFile,
    SaveFile,
    ContextMenu,
    Nothing  // a key that is taken and does nothing
};
