#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program on a private Xvfb, beside a clipboard manager: the key box's copy (click into
# it, Ctrl+A, Ctrl+C) carries the password managers' secret hint (read with xclip), and when the
# window is closed by its "Schließen" button the manager is handed nothing of it at the exit
# (Qt's SAVE_TARGETS); a copy from the base box is handed over as before. Exits with 77 where
# Xvfb, xdotool, xclip or python3-xlib is missing.
#
#   clipboard_exit_test.sh PROGRAM
set -uo pipefail

program=$(realpath "$1")
for tool in Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is missing"; exit 77; }
manager=$(dirname "$(realpath "$0")")/clipboard_manager.py
dir=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "${manager_pid:-}" ] && kill "$manager_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$dir/program.log" ] && cat "$dir/program.log"
    exit 1
}

Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" \
    2>"$dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
[ -s "$dir/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$dir/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

manager_pid=""
# run_copy_close X Y: starts the program and a fresh manager, copies the box at X,Y of the
# window, closes the window; the manager's file holds what it was handed.
run_copy_close() {
    local x=$1 y=$2
    rm -f "$dir/saved"
    /usr/bin/python3 "$manager" "$dir/saved" >"$dir/manager.out" 2>&1 &
    manager_pid=$!
    for _ in $(seq 100); do
        grep -q ready "$dir/manager.out" 2>/dev/null && break
        sleep 0.1
    done
    grep -q ready "$dir/manager.out" || fail "the clipboard manager did not start"
    HOME="$dir" "$program" >"$dir/program.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 300); do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before it showed its window"
        window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window"
    xdotool mousemove --window "$window" "$x" "$y" click 1
    xdotool key --window "$window" ctrl+a ctrl+c
    targets=""
    for _ in $(seq 100); do
        targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)
        [[ $targets == *UTF8_STRING* ]] && break
        sleep 0.1
    done
    [[ $targets == *UTF8_STRING* ]] || fail "the copy offers [$targets]"
    # "Schließen" lies at 828,468 in the client area.
    xdotool mousemove --window "$window" 828 468 click 1
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after its close button"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "the program ended with status $status"
    # A manager that was asked has written its file; one that was not is still waiting.
    kill "$manager_pid" 2>/dev/null
    wait "$manager_pid" 2>/dev/null
    manager_pid=""
}

# The base box (Memo1 at 24,48 in the client area): its copy is plain and goes to the manager.
run_copy_close 100 100
[[ $targets == *x-kde-passwordManagerHint* ]] && fail "the base box's copy carries the hint"
[ -s "$dir/saved" ] || fail "the manager got nothing of the base box's copy (is it one?)"

# The key box (Memo2 at 24,296): the hint, and nothing for the manager at the exit.
run_copy_close 100 350
[[ $targets == *x-kde-passwordManagerHint* ]] || fail "the key's copy offers [$targets]"
[ -s "$dir/saved" ] && fail "the manager was handed $(wc -c <"$dir/saved") bytes of the key"
echo "the key box's copy carries the secret hint and is not handed to the clipboard manager"
