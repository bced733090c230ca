// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The settings of a stream box that are neither colours nor the font.
struct MemoOptions {
    int sideMargin = 2;  // pixels between the border and the text, left and right
    int topMargin = 1;   // pixels between the border and the first row
    int caretWidth = 1;  // pixels
    bool hideSelectionWithoutFocus = true;
    std::int64_t queryWindow = 4096;  // characters at most handed to input methods and screen
                                      // readers, around the place they ask about
    int autoScrollInterval = 50;      // ms between rows while a drag is held past an edge
    // Bytes of texts replaced by commands that the undo history keeps beyond the latest one.
    std::int64_t replacedTextBytes = std::int64_t{64} << 20;
    // The box holds a secret (a key): what is copied or cut carries the hint that clipboard
    // managers keep no history of it, the clipboard forgets it after `secretClipboardMs` and when
    // the box goes, and the primary selection offers the selection, with the hint, only while it
    // is selected.
    bool secret = false;
    int secretClipboardMs = 30'000;
};
