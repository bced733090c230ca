#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts an installed Quorvel on a private Xvfb display, waits until its window is on screen,
# checks what a desktop reads off that window, closes it with its "Schließen" button as a user
# would, and expects the program to end with exit code 0.
#
#   start_check.sh PROGRAM [DESKTOP_ENTRY]
#
# With a desktop entry, the window's WM_CLASS must be the entry's StartupWMClass, or the task
# bar cannot tell that the window belongs to the entry. Exits with 77 when Xvfb, xdotool or
# xprop is missing, so that CTest can report a skip.
set -euo pipefail

program=$1
entry=${2:-}
caption="MODULO-Rechner für Addition sowie Subtraktion - oder: Quorvel"
# Centre of the "Schließen" button in the window's client area.
close_x=828
close_y=468

for tool in Xvfb xdotool xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: cannot start the program on a display"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -s "$work/program.log" ]; then
        echo "--- program output"
        cat "$work/program.log"
    fi
    if [ -s "$work/xvfb.log" ]; then
        echo "--- Xvfb output"
        cat "$work/xvfb.log"
    fi
    exit 1
}

# Xvfb picks a free display and writes its number once it takes connections, so that parallel
# runs never collide. Without -noreset the server resets whenever its last client leaves, and
# a program that connects just then (right after an xdotool poll) is turned away.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$program" >"$work/program.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before it showed its window"
    window=$(xdotool search --onlyvisible --name 'Quorvel$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window after 30 s"

shown=$(xdotool getwindowname "$window")
[ "$shown" = "$caption" ] || fail "window caption is '$shown'"
echo "window $window: '$shown'"
xdotool getwindowgeometry "$window"

# Read whole before looking: grep -q would stop reading at the first line, and under pipefail
# xprop's broken pipe on a long listing of icons failed the check.
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ $icon == *CARDINAL* ]] || fail "the window carries no icon"
if [ -n "$entry" ]; then
    wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ "$wm_class" = "$startup_class" ] ||
        fail "WM_CLASS is '$wm_class' but the desktop entry expects '$startup_class'"
fi

xdotool mousemove --window "$window" "$close_x" "$close_y" click 1
for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs 20 s after its close button was clicked"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
echo "closed with exit code 0"
