#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# Streams of several GiB through pipes and from files: every command's peak memory stays under
# 64 MiB and every output is as long as it must be. Slow (minutes), so not in the default test run:
#
#   tests/cli/large_stream_memory.sh PROGRAM [GIB]      (default 4 GiB per input)
set -euo pipefail

program=$1
gib=${2:-4}
n=$((gib << 30))
limit_kib=$((64 << 10))
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# check NAME EXPECTED_BYTES -- COMMAND...: runs COMMAND under /usr/bin/time, its output counted.
check() {
    local name=$1 want=$2
    shift 3
    local got
    got=$(/usr/bin/time -f %M -o "$dir/rss" "$@" 2>"$dir/err" | wc -c)
    local rss
    rss=$(tail -1 "$dir/rss")
    printf '%-34s peak %6d KiB  output %d bytes\n' "$name" "$rss" "$got"
    if [ "$got" != "$want" ]; then
        echo "FAIL: $name wrote $got bytes, expected $want: $(cat "$dir/err")"
        failures=$((failures + 1))
    fi
    if [ "$rss" -ge "$limit_kib" ]; then
        echo "FAIL: $name peaked at $rss KiB"
        failures=$((failures + 1))
    fi
}

echo "inputs of $gib GiB each"
check "combine (two pipes)" $((n + 1)) -- \
    "$program" combine --format hex <("$program" key --length $n --format hex) \
    <("$program" key --length $n --format hex)
# From files too, which the kernel hands out in larger reads than pipes.
"$program" key --length $n >"$dir/base"
"$program" key --length $n >"$dir/key"
check "combine (two files)" $((n + 1)) -- "$program" combine --subtract "$dir/base" "$dir/key"
rm -f "$dir/base" "$dir/key"
check "clean (pipe)" $((n + 1)) -- "$program" clean <("$program" key --length $n)
check "group (pipe)" $((n + (n - 1) / 5 + 1)) -- "$program" group <("$program" key --length $n)
check "key" $((n + 1)) -- "$program" key --length $n
exit $((failures > 0))
