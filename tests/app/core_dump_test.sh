#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Both programs turn core dumps off before they read or make a key digit. Each is started with
# `ulimit -c unlimited` and, while it waits (quorvel-stream on a FIFO it reads, the window with
# its window on screen), its core limit is read from /proc/PID/limits and its dumpable flag from
# the owner of /proc/PID/status: the kernel hands the /proc files of a process that is not
# dumpable to root. So the programs run as a user other than root (nobody, through setpriv when
# the test runs as root). Exits with 77 where that cannot be arranged.
#
#   core_dump_test.sh WINDOW_PROGRAM STREAM_PROGRAM
set -uo pipefail

window_program=$(realpath "$1")
stream_program=$(realpath "$2")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

as_user=()
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
user_id=$("${as_user[@]}" id -u)

dir=$(mktemp -d)
chmod 755 "$dir"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

# check_process NAME PID: no core file may be written for PID, by limit or by flag.
check_process() {
    local name=$1 pid=$2
    local limit owner
    limit=$(sed -n 's/^Max core file size *\([^ ]*\) *\([^ ]*\).*$/\1 \2/p' "/proc/$pid/limits")
    [ "$limit" = "0 0" ] || fail "$name: core file size limit is [$limit], expected [0 0]"
    owner=$(stat -c %u "/proc/$pid/status")
    # As the user itself the files would belong to $user_id: then the process is dumpable.
    [ "$owner" = 0 ] || fail "$name: /proc/$pid belongs to $owner: the process is dumpable"
}

ulimit -c unlimited 2>/dev/null || ulimit -S -c unlimited

# ---- quorvel-stream: blocked on the FIFO it reads the key from ---------------------------------
mkfifo "$dir/key"
chmod 666 "$dir/key"
printf '12345\n' >"$dir/base.txt"
chmod 644 "$dir/base.txt"
"${as_user[@]}" "$stream_program" combine "$dir/base.txt" "$dir/key" >"$dir/out" 2>&1 &
stream_pid=$!
pids+=("$stream_pid")
# Opening the writing end waits until the program has opened the reading end: past start-up.
exec 3>"$dir/key"
check_process quorvel-stream "$stream_pid"
printf '11111\n' >&3
exec 3>&-
wait "$stream_pid" || fail "quorvel-stream combine ended with status $? ($(cat "$dir/out"))"
[ "$(cat "$dir/out")" = 23456 ] || fail "quorvel-stream combine wrote [$(cat "$dir/out")]"

# ---- The window: on screen, waiting for the user ------------------------------------------------
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 4 -noreset -screen 0 1280x800x24 -nolisten tcp 4>"$dir/display" \
        2>"$dir/xvfb.log" &
    pids+=("$!")
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$dir/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    mkdir "$dir/home" && chmod 777 "$dir/home"
    HOME="$dir/home" XDG_RUNTIME_DIR="" "${as_user[@]}" "$window_program" \
        >"$dir/window.log" 2>&1 &
    window_pid=$!
    pids+=("$window_pid")
    shown=""
    for _ in $(seq 600); do
        kill -0 "$window_pid" 2>/dev/null || break
        shown=$(xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null | head -n 1)
        [ -n "$shown" ] && break
        sleep 0.1
    done
    if [ -n "$shown" ]; then
        check_process Quorvel "$window_pid"
    else
        fail "the window did not come up ($(cat "$dir/window.log"))"
    fi
else
    echo "Xvfb or xdotool missing: the window is not checked"
fi

[ "$failures" = 0 ] || exit 1
echo "core dumps are off in both programs (user $user_id)"
