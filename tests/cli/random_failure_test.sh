#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# With a getrandom that fails (preloaded), `key` and `pad new` end with status 2 and a German
# message alone, the system's English text nowhere, and leave nothing behind.
#
#   random_failure_test.sh PROGRAM NO_GETRANDOM_LIBRARY [EMULATOR...]
#
# In a cross build PROGRAM is the program itself and EMULATOR the qemu-user command that runs
# it; the library is handed to the emulated program with qemu's -E, as a preload in the
# environment would be refused by this machine's loader for the emulator.
set -uo pipefail

program=$(realpath "$1")
shim=$(realpath "$2")
shift 2
emulator=("$@")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Under AddressSanitizer the preloaded library comes before its runtime, which it allows so.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

expected="quorvel-stream: Der Zufallsgenerator des Systems kann nicht gelesen werden: Das System bietet diese Funktion nicht an"

check() {
    local name=$1
    shift
    if [ ${#emulator[@]} -gt 0 ]; then
        "${emulator[@]}" -E "LD_PRELOAD=$shim" "$program" "$@" >"$dir/out" 2>"$dir/err"
    else
        LD_PRELOAD="$shim" "$program" "$@" >"$dir/out" 2>"$dir/err"
    fi
    local status=$?
    [ "$status" = 2 ] || fail "$name: status $status, expected 2"
    [ "$(cat "$dir/err")" = "$expected" ] || fail "$name: message [$(cat "$dir/err")]"
    [ ! -s "$dir/out" ] || fail "$name: wrote $(wc -c <"$dir/out") bytes"
}

check "key" key --length 100
check "pad new" pad new --sheets 3 --groups 2 "$dir/block.txt"
[ ! -e "$dir/block.txt" ] || fail "pad new left a file"
leftovers=$(find "$dir" -mindepth 1 ! -name out ! -name err | wc -l)
[ "$leftovers" = 0 ] || fail "pad new left $leftovers files in the folder"

[ "$failures" = 0 ] || exit 1
echo "a failing generator is reported in German"
