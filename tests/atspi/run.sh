#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# The screen reader test in a private D-Bus session of its own. Reported as skipped where the
# packages it needs are missing (./dev.sh installs them).
set -u
program=$1
skip() {
    echo "SKIP: $1 is missing (Debian packages: at-spi2-core python3-pyatspi dbus xvfb)"
    exit 77
}
command -v dbus-run-session >/dev/null || skip dbus-run-session
command -v Xvfb >/dev/null || skip Xvfb
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi for /usr/bin/python3"
# The accessibility bus's launcher keeps its socket in XDG_RUNTIME_DIR: a folder of this run's
# own, so that two runs at once (two checkouts' suites) do not take over each other's bus.
runtime_dir=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-atspi.XXXXXX") || exit 1
chmod 700 "$runtime_dir"
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR=$runtime_dir
# Each wait inside is bounded; this bounds the whole run as well, bus and all.
timeout --kill-after=10 150 dbus-run-session -- \
    /usr/bin/python3 "$(dirname "$0")/screen_reader_test.py" "$program"
