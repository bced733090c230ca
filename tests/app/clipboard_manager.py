#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A clipboard manager as small as the protocol allows: it owns CLIPBOARD_MANAGER, and when a
# program that leaves asks it to SAVE_TARGETS, it fetches the clipboard's text from that program
# and writes it to FILE, as a real manager would keep it after the program is gone. Prints
# "ready" once it owns the selection.
#
#   clipboard_manager.py FILE
import sys

from Xlib import X, display
from Xlib.protocol import event

screen = display.Display()
window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
atom = screen.intern_atom
manager, save_targets = atom("CLIPBOARD_MANAGER"), atom("SAVE_TARGETS")
clipboard, utf8, kept = atom("CLIPBOARD"), atom("UTF8_STRING"), atom("KEPT")
window.set_selection_owner(manager, X.CurrentTime)
screen.flush()
print("ready", flush=True)

while True:
    request = screen.next_event()
    if request.type != X.SelectionRequest or request.selection != manager:
        continue
    saved = b""
    if request.target == save_targets:
        window.convert_selection(clipboard, utf8, kept, X.CurrentTime)
        screen.flush()
        while True:
            answer = screen.next_event()
            if answer.type == X.SelectionNotify:
                break
        if answer.property != X.NONE:
            value = window.get_full_property(kept, X.AnyPropertyType)
            saved = bytes(value.value) if value is not None else b""
    reply = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                  selection=request.selection, target=request.target,
                                  property=request.property if request.target == save_targets
                                  else X.NONE)
    request.requestor.send_event(reply)
    screen.flush()
    if request.target == save_targets:
        with open(sys.argv[1], "wb") as out:
            out.write(saved)
        sys.exit(0)
