#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-stream's key pads as sender and receiver use them: a new pad copied to the receiver,
# encrypt with one copy and decrypt with the other; a sheet never taken twice, also by runs at
# the same time; a kill at any moment leaves a pad that reads; statuses and messages. No key
# digit is printed: failures name counts and statuses only.
#
#   pad_test.sh PROGRAM
set -uo pipefail

program=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 2
failures=0
# Sender and receiver are two people, each with a register of used sheets of their own.
export XDG_DATA_HOME="$dir/sender-data"
as_receiver() { XDG_DATA_HOME="$dir/receiver-data" "$@"; }

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mode_of() { stat -c %a "$1"; }
used_count() { grep -c '^Blatt [0-9]\{5\} verbraucht$' "$1"; }
unused_count() { grep -c '^Blatt [0-9]\{5\}$' "$1"; }
used_indicators() { sed -n 's/^Blatt \([0-9]\{5\}\) verbraucht$/\1/p' "$1" | sort; }
indicators_in_order() { sed -n 's/^Blatt \([0-9]\{5\}\).*$/\1/p' "$1"; }

# expect_status NAME STATUS MESSAGE-PATTERN -- COMMAND...: status and standard error of COMMAND
expect_status() {
    local name=$1 status=$2 err=$3
    shift 4
    "$@" >"$dir/out" 2>"$dir/err"
    local got=$?
    [ "$got" = "$status" ] || fail "$name: status $got, expected $status ($(cat "$dir/err"))"
    grep -qE -- "$err" "$dir/err" || fail "$name: message [$(cat "$dir/err")] lacks [$err]"
}

# ---- The sender's and the receiver's round trip -------------------------------------------------
(umask 000 && "$program" pad new --sheets 12 --groups 4 sender.pad) || fail "pad new failed"
[ "$(mode_of sender.pad)" = 600 ] || fail "new pad has mode $(mode_of sender.pad), not 600"
[ "$(unused_count sender.pad)" = 12 ] || fail "new pad has $(unused_count sender.pad) sheets, not 12"
cp -p sender.pad receiver.pad

# 46 characters of text make more than 20 digits: the message takes several sheets.
printf 'Treffen am Bahnhof um 10 Uhr, Gleis 3. Grüße!\n' | sed 's/!//' >message.txt
"$program" encrypt --pad sender.pad message.txt >cipher.txt || fail "encrypt failed"
taken=$(used_count sender.pad)
[ "$taken" -ge 2 ] || fail "the message took $taken sheets, expected several"
grep -qvE '^[0-9]{5}( [0-9]{5}){0,9}( [0-9]{1,5})?$' cipher.txt &&
    fail "cipher is not in groups of five, ten to a line"
[ "$(head -c 5 cipher.txt)" = "$(indicators_in_order sender.pad | head -1)" ] ||
    fail "cipher does not start with the first sheet's indicator"
[ "$(mode_of sender.pad)" = 600 ] || fail "rewritten pad has mode $(mode_of sender.pad)"

as_receiver "$program" decrypt --pad receiver.pad cipher.txt >plain.txt || fail "decrypt failed"
[ "$(cat plain.txt)" = "TREFFEN AM BAHNHOF UM 10 UHR, GLEIS 3. GRUESSE" ] ||
    fail "decrypted text is [$(cat plain.txt)]"
cmp -s sender.pad receiver.pad || fail "the two copies differ after the round trip"

cp receiver.pad before.pad
expect_status "second decrypt" 1 "^Blatt [0-9]{5} ist bereits verbraucht\.$" -- \
    as_receiver "$program" decrypt --pad receiver.pad cipher.txt
[ -s out ] && fail "second decrypt wrote text"
cmp -s before.pad receiver.pad || fail "a failed decrypt changed the pad"

# A rewrite keeps the pad's mode (one that lets nobody else in).
chmod 700 sender.pad
echo ok | "$program" encrypt --pad sender.pad >/dev/null || fail "encrypt on mode 700 failed"
[ "$(mode_of sender.pad)" = 700 ] || fail "rewrite changed mode 700 to $(mode_of sender.pad)"
chmod 600 sender.pad

# ---- Statuses; every failure leaves the pad as it was -------------------------------------------
"$program" pad new --sheets 2 --groups 1 small.pad
cp small.pad small.before
printf 'Blatt 12345\n12345 1234\n' >malformed.pad
chmod 600 malformed.pad
cp -p malformed.pad malformed.before
: >empty.msg

expect_status "pad cannot be opened" 2 "Der Block .missing\.pad. kann nicht geöffnet werden" -- \
    "$program" encrypt --pad missing.pad empty.msg
expect_status "malformed pad" 1 "^Zeile 2 des Blocks: " -- \
    "$program" encrypt --pad malformed.pad empty.msg
cmp -s malformed.pad malformed.before || fail "reading a malformed pad changed it"
expect_status "pad new on an existing file" 2 "kann nicht angelegt werden" -- \
    "$program" pad new small.pad
cmp -s small.pad small.before || fail "pad new changed an existing file"
expect_status "pad new to standard output" 2 "nicht auf die Standardausgabe" -- \
    "$program" pad new -
for bad in "--sheets 0" "--sheets 10001" "--sheets x" "--groups 0" "--groups -1"; do
    # shellcheck disable=SC2086
    expect_status "pad new $bad" 2 "^quorvel-stream: ungültige" -- \
        "$program" pad new $bad unused.pad
    [ -e unused.pad ] && fail "pad new $bad made a file"
done
expect_status "pad short of digits" 1 "^Dem Block fehlen [0-9]+ Ziffern für diese Nachricht\.$" -- \
    "$program" encrypt --pad small.pad message.txt
expect_status "message without a code" 1 "hat keinen Code in der Umwandlungstafel\. \(Stelle 3\)" -- \
    sh -c "printf 'ab~' | '$program' encrypt --pad small.pad"
expect_status "unknown indicator" 1 "gibt es in diesem Block nicht\.$" -- \
    sh -c "echo '$(indicators_in_order small.pad | head -1 | tr 0-9 1-90) 123' |
           '$program' decrypt --pad small.pad"
expect_status "cipher longer than the sheets" 1 "^Die Chiffre ist um [0-9]+ Ziffern länger" -- \
    sh -c "echo '$(indicators_in_order small.pad | tail -1) 12345 12345 12345 12345 12345' |
           '$program' decrypt --pad small.pad"
[ -s out ] && fail "a failed encrypt or decrypt wrote output"
cmp -s small.pad small.before || fail "a failed encrypt or decrypt changed the pad"

# ---- Runs at the same time never share a sheet --------------------------------------------------
# Sheets of one group: each message takes several, and the sheets a run took follow from its
# cipher's length (its key is the cipher's digits and the 30 of the check groups' key, less the
# indicator and the 15 check digits), so that the used sheets add up exactly only when no two
# runs shared one.
"$program" pad new --sheets 300 --groups 1 shared.pad
runs=20
for i in $(seq "$runs"); do
    echo "Nachricht $i" | "$program" encrypt --pad shared.pad >"run$i.out" 2>"run$i.err" &
done
wait
cat run*.err | grep -q . && fail "concurrent encrypt: $(cat run*.err | sort -u | head -3)"
expected_used=0
: >indicators.sent
for i in $(seq "$runs"); do
    digits=$(tr -dc 0-9 <"run$i.out" | wc -c)
    expected_used=$((expected_used + (digits - 5 - 15 + 30 + 4) / 5))
    head -c 5 "run$i.out" >>indicators.sent
    echo >>indicators.sent
done
sort -o indicators.sent indicators.sent
[ "$(sort -u indicators.sent | wc -l)" = "$runs" ] ||
    fail "concurrent encrypt: $(sort -u indicators.sent | wc -l) distinct indicators in $runs runs"
comm -23 indicators.sent <(used_indicators shared.pad) | grep -q . &&
    fail "concurrent encrypt: a sent indicator is not marked used"
[ "$(used_count shared.pad)" = "$expected_used" ] ||
    fail "concurrent encrypt: $(used_count shared.pad) sheets used, the ciphers took $expected_used"

# ---- A kill at any moment leaves the old pad or the new one -------------------------------------
"$program" pad new --sheets 1000 --groups 1 killed.pad
echo x | "$program" encrypt --pad killed.pad >first.out  # one used sheet to ask about
probe=$(head -c 5 first.out)
indicators_in_order killed.pad >order.before
cp -p killed.pad dry.pad
echo Runde | XDG_DATA_HOME="$dir/dry-data" "$program" encrypt --pad dry.pad >/dev/null
per_message=$(($(used_count dry.pad) - $(used_count killed.pad)))
rounds=${QUORVEL_PAD_KILL_ROUNDS:-60}
kept=0
leftovers=0
for round in $(seq "$rounds"); do
    unused_before=$(unused_count killed.pad)
    echo Runde | "$program" encrypt --pad killed.pad >/dev/null 2>&1 &
    pid=$!
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    compgen -G '.killed.pad.neu-*' >/dev/null && leftovers=$((leftovers + 1))
    # The pad reads: asking for a used sheet is answered as such, and nothing changes.
    echo "$probe" | "$program" decrypt --pad killed.pad >/dev/null 2>"$dir/err"
    grep -q "^Blatt $probe ist bereits verbraucht\.$" "$dir/err" ||
        { fail "round $round: pad does not read: $(cat "$dir/err")"; break; }
    compgen -G '.killed.pad.neu-*' >/dev/null &&
        { fail "round $round: a killed rewrite's file is left after the next run"; break; }
    indicators_in_order killed.pad | cmp -s - order.before ||
        { fail "round $round: the pad's sheets changed"; break; }
    lost=$((unused_before - $(unused_count killed.pad)))
    [ "$lost" = 0 ] && kept=$((kept + 1))
    # A run killed after its sheets went into the register, before the pad was rewritten, leaves
    # them unused in the pad; the next run skips them: whole messages only.
    [ $((lost % per_message)) = 0 ] ||
        { fail "round $round: $lost unused sheets lost, a message takes $per_message"; break; }
    [ "$(mode_of killed.pad)" = 600 ] || { fail "round $round: mode $(mode_of killed.pad)"; break; }
done

echo "kill -9 during encrypt: $rounds rounds, $kept left the pad as it was," \
    "$leftovers a rewrite's file (removed by the next run)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all pad cases passed"
