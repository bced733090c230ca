#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader hears of the window, read through the desktop's accessibility bus.

Run inside a private D-Bus session (dbus-run-session). Starts the accessibility bus, an Xvfb of
its own and the program, then reads every control's role, name and description with pyatspi,
clicks through the accessibility actions and waits for the status panels to report their new
texts. Every wait is bounded: a step that does not happen fails with a message.

    dbus-run-session -- tests/atspi/screen_reader_test.py build/app/Quorvel
    QUORVEL_ATSPI_DUMP=1 ...   # also print the tree as the screen reader sees it
"""

import os
import signal
import subprocess
import sys
import time

DEADLINE_S = 30  # for each wait
WINDOW_CAPTION = "MODULO-Rechner für Addition sowie Subtraktion - oder: Quorvel"
TOGGLE = "Fünfer-Gruppen schalten"

# (role, name, description) of the window and every control, as a screen reader reads them. A
# group frame is a "panel" to the accessibility bus; the plain panel behind the controls is a
# "frame" without a name.
EXPECTED = [
    ("filler", WINDOW_CAPTION, ""),
    ("frame", "", ""),
    ("label", "Universeller MODULO-Rechner für große Datenströme", ""),
    ("label", "begonnen am:", ""),
    ("label", "15.09.2016", ""),
    ("label", "Aktueller Stand:", ""),
    ("label", "03.11.2016", ""),
    ("panel", "Eingabezahlenstrom", ""),
    ("panel", "2. Summand", ""),
    ("panel", "Ausgabe-Zifffernstrom", ""),
    ("panel", "Steuerung", ""),
    ("panel", "Zahlenformat", ""),
    ("panel", "Operations-Richtung", ""),
    ("panel", "Schlüssel zu kurz?", ""),
    ("panel", "Funktionen", ""),
    ("text", "Eingabezahlenstrom", ""),
    ("text", "2. Summand", ""),
    ("text", "Ausgabe-Zifffernstrom", ""),
    ("push button", TOGGLE, "Eingabezahlenstrom"),
    ("push button", TOGGLE, "2. Summand"),
    ("push button", TOGGLE, "Ausgabe-Zifffernstrom"),
    ("push button", "Basis-Zahlenstrom löschen", ""),
    ("push button", "Additions-Zahlenstrom löschen", ""),
    ("push button", "Wiederholen", ""),
    ("push button", "Addieren", ""),
    ("push button", "ALLES klar?", ""),
    ("push button", "Schließen", ""),
    ("radio button", "Dezimal", ""),
    ("radio button", "Binär", ""),
    ("radio button", "Hexadezimal", ""),
    ("radio button", "Addition", ""),
    ("radio button", "Subtraktion", ""),
    ("radio button", "erneut anhängen", ""),
    ("radio button", "warten auf Ziffern", ""),
    ("status bar", "", ""),
]

# The status panels, in order.
PANELS = [
    "Zahlensystem:",
    "Dezimal",
    "Mathematisches Verfahren:",
    "Addition",
    "Schlüssellänge hinreichend?:",
    "derzeit JA!!!",
    "",
    "",
    "",
]


class Failure(Exception):
    pass


def wait_for(what, condition, pump=None):
    """Polls condition until it returns something true; fails after DEADLINE_S."""
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        if pump is not None:
            pump(0.05)
        else:
            time.sleep(0.05)
    raise Failure(f"waited {DEADLINE_S} s for {what}")


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    number = b""
    end = time.monotonic() + DEADLINE_S
    import select

    while time.monotonic() < end and not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.1)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        raise Failure("Xvfb did not tell its display number")
    return xvfb, ":" + number.decode().strip()


def name_has_owner(bus_name):
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync(
        "org.freedesktop.DBus",
        "/org/freedesktop/DBus",
        "org.freedesktop.DBus",
        "NameHasOwner",
        GLib.Variant("(s)", (bus_name,)),
        GLib.VariantType("(b)"),
        Gio.DBusCallFlags.NONE,
        5000,
        None,
    )
    return reply.unpack()[0]


def find_launcher():
    for folder in ("/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/at-spi2"):
        path = os.path.join(folder, "at-spi-bus-launcher")
        if os.access(path, os.X_OK):
            return path
    raise Failure("at-spi-bus-launcher not found (Debian package at-spi2-core)")


def descendants(accessible, depth=0):
    yield accessible, depth
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child, depth + 1)


def run(program):
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        raise Failure("no session bus: run this under dbus-run-session")
    started = []
    try:
        launcher = subprocess.Popen(
            [find_launcher(), "--launch-immediately", "--a11y=1"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        started.append(launcher)
        wait_for("the accessibility bus (org.a11y.Bus)", lambda: name_has_owner("org.a11y.Bus"))
        xvfb, display = start_xvfb()
        started.append(xvfb)

        import pyatspi
        from gi.repository import GLib

        # Each call into the program may take as long as a sanitizer build needs, within bounds.
        pyatspi.setTimeout(10000, 30000)

        context = GLib.MainContext.default()

        def pump(seconds):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                while context.iteration(False):
                    pass
                time.sleep(0.01)

        # A changed panel must be announced: collect the name changes of the status bar's
        # children. Listening before the program starts means that it learns of the listener as
        # it connects, rather than at some moment later.
        changes = []

        def on_name_change(event):
            source = event.source
            try:
                parent = source.parent
                if parent is not None and parent.getRoleName() == "status bar":
                    changes.append((source.getIndexInParent(), source.name))
            except Exception as error:  # the source may be gone; the test then fails below
                changes.append(("unreadable", str(error)))

        pyatspi.Registry.registerEventListener(
            on_name_change, "object:property-change:accessible-name"
        )
        env = dict(os.environ)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("WAYLAND_DISPLAY", None)
        app_process = subprocess.Popen([program], env=env)
        started.append(app_process)

        desktop = pyatspi.Registry.getDesktop(0)

        def find_app():
            if app_process.poll() is not None:
                raise Failure(f"the program ended with {app_process.returncode} at start")
            for app in desktop:
                if app is not None and app.name == "Quorvel" and app.childCount > 0:
                    return app
            return None

        app = wait_for("the program on the accessibility bus", find_app, pump)

        def tree_ready():
            names = {a.name for a, _ in descendants(app)}
            return "Schließen" in names and "Zahlensystem:" in names

        wait_for("the window's controls", tree_ready, pump)
        tree = [(a, depth) for a, depth in descendants(app) if a is not app]
        if os.environ.get("QUORVEL_ATSPI_DUMP"):
            for a, depth in tree:
                print(f"{'  ' * depth}{a.getRoleName()} {a.name!r} {a.description!r}")

        faults = []
        heard = [(a.getRoleName(), a.name, a.description) for a, _ in tree]
        for row in EXPECTED:
            if row not in heard:
                faults.append(f"not heard: {row}")
        # No two frames, boxes or buttons that sound the same.
        for role in ("panel", "push button", "text"):
            rows = [h for h in heard if h[0] == role]
            for row in set(rows):
                if rows.count(row) > 1:
                    faults.append(f"heard {rows.count(row)} times: {row}")
        bars = [a for a, _ in tree if a.getRoleName() == "status bar"]
        if len(bars) != 1:
            raise Failure(f"{len(bars)} status bars heard, expected 1")
        bar = bars[0]
        panels = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
        if [p.name for p in panels] != PANELS:
            faults.append(f"status panels heard as {[p.name for p in panels]}")


        def control(role, name):
            for a, _ in tree:
                if a.getRoleName() == role and a.name == name:
                    return a
            raise Failure(f"no {role} named {name!r}")

        def press(accessible):
            action = accessible.queryAction()
            if action.nActions < 1:
                raise Failure(f"{accessible.name!r} offers no action")
            action.doAction(0)

        # Panel 1 after a format choice, panel 3 after a direction choice, panel 5 after the
        # preparation.
        for role, name, panel, text in [
            ("radio button", "Binär", 1, "Binär"),
            ("radio button", "Subtraktion", 3, "Subtrahieren"),
            ("push button", "ALLES klar?", 5, "JA"),
        ]:
            press(control(role, name))
            try:
                wait_for(
                    f"the name-changed event of status panel {panel} ({text!r}) after {name!r}",
                    lambda: (panel, text) in changes,
                    pump,
                )
            except Failure as failure:
                faults.append(f"{failure}; heard: {changes}")
                break
        pyatspi.Registry.deregisterEventListener(
            on_name_change, "object:property-change:accessible-name"
        )

        # The close button ends the program as a user's click would.
        press(control("push button", "Schließen"))
        wait_for("the program to end after 'Schließen'", lambda: app_process.poll() is not None,
                 pump)
        if app_process.returncode != 0:
            faults.append(f"the program ended with exit code {app_process.returncode}")

        if faults:
            raise Failure("\n  ".join(["what the screen reader hears is wrong:"] + faults))
        print(f"{len(heard)} accessible objects read, {len(changes)} panel changes heard")
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        run(sys.argv[1])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
