#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed inputs of memo_fuzz to fuzz/corpus/memo/.

Each seed is a short session with the stream box, spelled with the operations that memo_fuzz.cpp
reads (its Step function); keep the numbers here in step with it. Run it after changing either.
"""

import pathlib

COMMON = "0123456789 0123456789  \r\n\r\n\r\n\n\rAbz-"

TYPE, MOVE, KEY, SET_TEXT, LONG_TEXT, CLEAR, SELECT, SET_SEL_TEXT, COMMAND, CLIPBOARD, \
    INPUT_METHOD, MOUSE, RESIZE, FONT, OPTIONS, PAINT, SCROLL_BAR, MORE = \
    0, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21

MOVE_KEYS = ["Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown"]
KEYS = ["Backspace", "Shift+Backspace", "Ctrl+Backspace", "Delete", "Ctrl+Delete", "Return",
        "Enter", "Shift+Return", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+X", "Shift+Delete",
        "Ctrl+C", "Ctrl+Insert", "Ctrl+V", "Shift+Insert", "Ctrl+A", "Escape", "Tab", "Alt+Left",
        "Ctrl+B"]
COMMANDS = ["Undo", "Redo", "Cut", "Copy", "Paste", "ClearSelection"]


def chars(text):
    out = []
    for c in text:
        if c == "?":  # a character outside the code page
            out += [0xFE, 1]
        elif c in COMMON:
            out.append(COMMON.index(c))
        else:
            out += [0xFF, ord(c.encode("cp1252"))]
    return out


def text(t):
    return [len(t)] + chars(t)


def type_(t):
    # Up to four characters a key.
    out = []
    for i in range(0, len(t), 4):
        piece = t[i:i + 4]
        out += [TYPE, len(piece) - 1] + chars(piece)
    return out


def move(key, shift=False, ctrl=False):
    return [MOVE, MOVE_KEYS.index(key) | (0x10 if shift else 0) | (0x20 if ctrl else 0)]


def key(name, times=1):
    return [KEY, KEYS.index(name)] * times


def command(name):
    return [COMMAND, COMMANDS.index(name)]


SEEDS = {
    "typed_stream": type_("12345 67890") + key("Return") + type_("09876") + key("Backspace", 3)
    + key("Ctrl+Z") + key("Ctrl+Z") + key("Ctrl+Y"),
    "copy_paste": [SET_TEXT] + text("0123456789\r\n0123456789") + key("Ctrl+A") + key("Ctrl+C")
    + move("End", ctrl=True) + key("Ctrl+V") + key("Ctrl+Z") + key("Ctrl+Y"),
    "line_breaks_pasted": [CLIPBOARD] + text("12\n34\r56\r\n78\n\r9") + key("Ctrl+V")
    + move("Left", shift=True) + move("Left", shift=True) + key("Ctrl+X") + key("Ctrl+V")
    + key("Ctrl+Z"),
    "lone_line_feed": [SET_TEXT] + text("\n1\r") + [SET_SEL_TEXT] + text("\r") + move("End", ctrl=True)
    + type_("\n") + key("Backspace") + command("Undo"),
    "words": [SET_TEXT] + text("123 456  789\r\nabc") + move("End", ctrl=True)
    + key("Ctrl+Backspace", 3) + move("Home", ctrl=True) + key("Ctrl+Delete", 2)
    + key("Ctrl+Z", 2) + move("Right", ctrl=True) + move("Right", shift=True, ctrl=True),
    "input_method": [SET_TEXT] + text("abc") + type_("x")
    + [INPUT_METHOD, 1] + chars("y") + [0, 1, 0] + key("Ctrl+Z") + key("Ctrl+Y"),
    "foreign_characters": type_("1?2") + [CLIPBOARD] + text("?\u00fc\u20ac") + key("Ctrl+V"),
    "long_stream": [LONG_TEXT, 9] + chars("0123456789") + [0x30, 0x00] + [RESIZE, 40, 40]
    + [SCROLL_BAR, 0x01, 0x00] + [PAINT] + [MOUSE, 0, 10, 10, 200, 240] + key("Delete")
    + move("PageDown") + move("Up", shift=True) + [FONT, 20] + [PAINT] + key("Ctrl+Z"),
    "narrow": [RESIZE, 0, 40] + [SET_TEXT] + text("12345 67890 12345\r\n\r\n1") + [PAINT]
    + move("Down") + move("End") + type_("9") + [OPTIONS, 5, 5, 2, 1, 0, 3] + [PAINT],
    "clear_and_undo": type_("55555") + [CLEAR] + key("Ctrl+Z") + type_("1") + [SELECT, 0, 0, 0, 1]
    + [SET_SEL_TEXT] + text("1") + key("Ctrl+Z") + key("Ctrl+Z") + [MORE, 2],
    # Undo after Redo gives back the selection the Redo found.
    "undo_after_redo": type_("5") + key("Shift+Backspace") + command("Undo") + [MOUSE, 2, 0, 0]
    + command("Redo") + command("Undo"),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "memo"
    folder.mkdir(parents=True, exist_ok=True)
    for name, steps in SEEDS.items():
        (folder / name).write_bytes(bytes(steps))


if __name__ == "__main__":
    main()
