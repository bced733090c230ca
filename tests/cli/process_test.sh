#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-stream as a user runs it: inputs from files, standard input and "-", the output's
# line feed, each exit status, a reader that stops early, a full disk.
#
#   process_test.sh PROGRAM
set -uo pipefail

program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect NAME STATUS STDOUT STDERR-PATTERN -- COMMAND...: runs COMMAND (stdin from $dir/in)
expect() {
    local name=$1 status=$2 out=$3 err=$4
    shift 5
    local got_out got_status
    got_out=$("$@" <"$dir/in" 2>"$dir/err" | od -An -c | tr -s ' ')
    got_status=${PIPESTATUS[0]}
    local want_out
    want_out=$(printf '%b' "$out" | od -An -c | tr -s ' ')
    [ "$got_status" = "$status" ] || fail "$name: status $got_status, expected $status"
    [ "$got_out" = "$want_out" ] || fail "$name: output [$got_out], expected [$want_out]"
    if [ -z "$err" ]; then
        [ -s "$dir/err" ] && fail "$name: unexpected message: $(cat "$dir/err")"
    else
        grep -qE -- "$err" "$dir/err" || fail "$name: message [$(cat "$dir/err")] lacks [$err]"
    fi
}

printf '12345\n' >"$dir/base"
printf '99999\r\n' >"$dir/key"
printf '9999' >"$dir/short"
printf '1\n2\n' >"$dir/inner"
: >"$dir/in"

# Files, standard input and "-"; one final line break (LF or CR LF) is no part of a stream.
expect "files" 0 '01234\n' '' -- "$program" combine "$dir/base" "$dir/key"
printf '12345' >"$dir/in"
expect "base from stdin" 0 '01234\n' '' -- "$program" combine - "$dir/key"
printf '99999\n' >"$dir/in"
expect "key from stdin" 0 '23456\n' '' -- "$program" combine --subtract "$dir/base" -
printf 'f3\n' >"$dir/in"
expect "hex, lower case in, upper case out" 0 'E2\n' '' -- \
    "$program" combine --format hex - <(printf 'FF')
printf '1 2\r\n' >"$dir/in"
expect "clean from stdin" 0 '12\n' '1 Zeichen entfernt' -- "$program" clean
expect "group from a file" 0 '12345\n' '' -- "$program" group "$dir/base"
printf '123456\n' >"$dir/in"
expect "group from -" 0 '12345 6\n' '' -- "$program" group -
: >"$dir/in"

# Bad input: the digits before the failure, then status 1 and the message.
expect "inner line break" 1 '0\n' "^'#10' ist kein gültiger Integerwert\. \(Stelle 2\)$" -- \
    "$program" combine "$dir/inner" "$dir/key"
expect "short key" 1 '0123\n' 'Key-Strom ist kürzer als der Basis-Strom: 4 gegen 5 Zeichen' -- \
    "$program" combine "$dir/base" "$dir/short"
expect "not binary" 1 '0\n' 'enthält keine Binärzahlen! \(Stelle 2\)' -- \
    "$program" combine --format bin <(printf '1201') <(printf '1111')

# Usage errors and input/output errors: status 2.
expect "one input" 2 '' '^quorvel-stream: combine braucht genau zwei Eingaben' -- \
    "$program" combine "$dir/base"
expect "the usage follows" 2 '' '^Aufruf: quorvel-stream combine' -- "$program" frobnicate
expect "missing file" 2 '' "^quorvel-stream: $dir/none: Datei oder Ordner nicht gefunden$" \
    -- "$program" combine "$dir/base" "$dir/none"
expect "a directory" 2 '' "^quorvel-stream: $dir: Das ist ein Ordner$" -- "$program" clean "$dir"
"$program" --help | grep -q '^Aufruf: quorvel-stream BEFEHL' || fail "--help shows no usage"
"$program" --version | grep -qE '^quorvel-stream [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"

# A full disk: status 2 and a German message, nothing lost silently.
"$program" key --length 100 >/dev/full 2>"$dir/err"
status=$?
[ "$status" = 2 ] || fail "/dev/full: status $status"
grep -q 'Kein Platz mehr auf dem Datenträger' "$dir/err" || fail "/dev/full: $(cat "$dir/err")"
"$program" combine "$dir/base" "$dir/key" >/dev/full 2>/dev/null
[ $? = 2 ] || fail "/dev/full after combine: not status 2"

# A reader that stops early: status 2, quietly, for a writer far ahead and for one at the end.
for length in 100000000 10; do
    "$program" key --length "$length" 2>"$dir/err" | head -c 1 >/dev/null
    status=${PIPESTATUS[0]}
    if [ "$length" = 10 ]; then
        # The whole output may fit the pipe before head closes it: then it is simply done.
        [ "$status" = 0 ] || [ "$status" = 2 ] || fail "SIGPIPE, short: status $status"
    else
        [ "$status" = 2 ] || fail "SIGPIPE: status $status"
    fi
    [ -s "$dir/err" ] && fail "SIGPIPE: message $(cat "$dir/err")"
done
big=$(( (1 << 20) * 3 + 5 ))
"$program" key --length $big >"$dir/big"
"$program" combine "$dir/big" "$dir/big" 2>"$dir/err" | head -c 1 >/dev/null
[ "${PIPESTATUS[0]}" = 2 ] || fail "SIGPIPE during combine: not status 2"
[ -s "$dir/err" ] && fail "SIGPIPE during combine: message $(cat "$dir/err")"

# Pipes whose writers are slow and write in odd pieces, on both inputs, and a pipe for the
# output: the same bytes as from files. More than a pipe holds, across several blocks.
pieces() { # pieces FILE: FILE's bytes in pieces of odd sizes, a pause after each
    local sizes=(1 7 4093 65537 3 300001 2 131071) total offset=0 i=0
    total=$(wc -c <"$1")
    while [ "$offset" -lt "$total" ]; do
        tail -c +$((offset + 1)) "$1" | head -c "${sizes[i % 8]}"
        offset=$((offset + sizes[i % 8])) i=$((i + 1))
        sleep 0.01
    done
}
odd=$(((1 << 20) + 70001))
"$program" key --length $odd --format hex >"$dir/oddbase"
"$program" key --length $odd --format hex >"$dir/oddkey"
"$program" combine --subtract --format hex "$dir/oddbase" "$dir/oddkey" >"$dir/want"
pieces "$dir/oddbase" |
    "$program" combine --subtract --format hex - <(pieces "$dir/oddkey") | cat >"$dir/got"
cmp -s "$dir/want" "$dir/got" || fail "combine of slow pipes differs from combine of files"
"$program" group "$dir/oddbase" >"$dir/want"
pieces "$dir/oddbase" | "$program" group | cat >"$dir/got"
cmp -s "$dir/want" "$dir/got" || fail "group of a slow pipe differs from group of a file"

# key: exactly N digits of the format and one line feed.
[ "$("$program" key --length $big --format hex | wc -c)" = $((big + 1)) ] || fail "key length"
"$program" key --length 5000 --format hex | grep -qE '^[0-9A-F]{5000}$' || fail "key digits"

[ "$failures" = 0 ] && echo "all process checks passed"
exit $((failures > 0))
