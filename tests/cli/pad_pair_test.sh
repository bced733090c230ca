#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Two partners with one pad pair through the real program, each with a register of used sheets
# of their own: messages both ways in turn and at the same time never share an indicator; one's
# own cipher is refused; a pad put back from a backup never serves a sheet twice; every changed
# cipher is refused with the pad as it was, and the correct one still decrypts; the faults of
# text and pad that go with it. No key digit is printed: failures name counts and statuses.
#
#   pad_pair_test.sh PROGRAM
set -uo pipefail

program=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The two partners: Anna holds copy A, Bert copy B.
anna() { XDG_DATA_HOME="$dir/anna-data" "$program" "$@"; }
bert() { XDG_DATA_HOME="$dir/bert-data" "$program" "$@"; }
register_of() { cat "$dir/$1-data/quorvel/verbrauchte-blaetter" 2>/dev/null; }

# expect NAME STATUS MESSAGE-PATTERN -- COMMAND...: status and standard error of COMMAND
expect() {
    local name=$1 status=$2 err=$3
    shift 4
    "$@" >"$dir/out" 2>"$dir/err"
    local got=$?
    [ "$got" = "$status" ] || fail "$name: status $got, expected $status ($(cat "$dir/err"))"
    grep -qE -- "$err" "$dir/err" || fail "$name: message [$(cat "$dir/err")] lacks [$err]"
}

# ---- A pair -------------------------------------------------------------------------------------
anna pad new --sheets 200 --groups 4 anna.pad bert.pad || fail "pad new of a pair failed"
head -1 anna.pad | grep -qE '^Quorvel-Block [0-9]{10} Ausfertigung A$' || fail "copy A's head line"
head -1 bert.pad | grep -qE '^Quorvel-Block [0-9]{10} Ausfertigung B$' || fail "copy B's head line"
[ "$(head -1 anna.pad | cut -d' ' -f2)" = "$(head -1 bert.pad | cut -d' ' -f2)" ] ||
    fail "the copies have different identities"
cmp -s <(tail -n +2 anna.pad) <(tail -n +2 bert.pad) || fail "the copies differ beyond the head"
[ "$(grep -c '^Blatt [0-9]\{5\} A$' anna.pad)" = 200 ] || fail "book A has not 200 sheets"
[ "$(grep -c '^Blatt [0-9]\{5\} B$' anna.pad)" = 200 ] || fail "book B has not 200 sheets"
[ "$(grep '^Blatt' anna.pad | cut -c7-11 | sort -u | wc -l)" = 400 ] || fail "indicators repeat"
[ "$(stat -c %a anna.pad) $(stat -c %a bert.pad)" = "600 600" ] || fail "modes of a new pair"
: >taken.txt
expect "pad new over an existing copy" 2 "kann nicht angelegt werden" -- \
    anna pad new fresh.pad bert.pad
[ -e fresh.pad ] && fail "pad new wrote one copy when the other exists"
anna pad info anna.pad >info.txt || fail "pad info failed"
grep -q "^Ausfertigung: A$" info.txt || fail "pad info names no copy A"
grep -q "^Buch B: 200 unbenutzte Blätter mit 4000 Ziffern" info.txt || fail "pad info's book B"
grep -q "verschlüsselt mit Buch A" info.txt || fail "pad info does not say the sending book"

# ---- Messages both ways in turn -----------------------------------------------------------------
: >indicators.txt
for i in 1 2 3 4 5; do
    echo "Nachricht $i von Anna" | anna encrypt --pad anna.pad >a$i.txt || fail "Anna's encrypt $i"
    [ "$(bert decrypt --pad bert.pad a$i.txt)" = "NACHRICHT $i VON ANNA" ] ||
        fail "Bert reads Anna's message $i wrong"
    echo "Antwort $i von Bert" | bert encrypt --pad bert.pad >b$i.txt || fail "Bert's encrypt $i"
    [ "$(anna decrypt --pad anna.pad b$i.txt)" = "ANTWORT $i VON BERT" ] ||
        fail "Anna reads Bert's reply $i wrong"
    head -c 5 a$i.txt >>indicators.txt && echo >>indicators.txt
    head -c 5 b$i.txt >>indicators.txt && echo >>indicators.txt
done
[ "$(sort -u indicators.txt | wc -l)" = 10 ] || fail "messages in turn shared an indicator"
cmp -s <(tail -n +2 anna.pad) <(tail -n +2 bert.pad) || fail "the copies differ after the talk"

expect "decrypt of one's own cipher" 1 "gehört zu Ihrem eigenen Sendebuch" -- \
    anna decrypt --pad anna.pad a1.txt
[ -s out ] && fail "one's own cipher gave text"

# ---- Both ways at the same time -----------------------------------------------------------------
runs=12
for i in $(seq $runs); do
    echo "Anna zugleich $i" | anna encrypt --pad anna.pad >pa$i.txt 2>pa$i.err &
    echo "Bert zugleich $i" | bert encrypt --pad bert.pad >pb$i.txt 2>pb$i.err &
done
wait
cat p*.err | grep -q . && fail "encrypt at the same time: $(cat p*.err | sort -u | head -3)"
[ "$(for f in pa*.txt pb*.txt; do head -c 5 "$f"; echo; done | sort -u | wc -l)" = $((2 * runs)) ] ||
    fail "encrypt at the same time shared an indicator"
for i in $(seq $runs); do
    bert decrypt --pad bert.pad pa$i.txt >ra$i.txt 2>&1 &
    anna decrypt --pad anna.pad pb$i.txt >rb$i.txt 2>&1 &
done
wait
for i in $(seq $runs); do
    [ "$(cat ra$i.txt)" = "ANNA ZUGLEICH $i" ] || fail "Bert at the same time: [$(cat ra$i.txt)]"
    [ "$(cat rb$i.txt)" = "BERT ZUGLEICH $i" ] || fail "Anna at the same time: [$(cat rb$i.txt)]"
done

# ---- A backup put back never serves a sheet again -----------------------------------------------
cp -p anna.pad anna.bak
echo "Vor der Sicherung" | anna encrypt --pad anna.pad >before.txt
cp -p anna.bak anna.pad
echo "Nach der Sicherung" | anna encrypt --pad anna.pad >after.txt 2>after.err ||
    fail "encrypt after the backup came back"
[ "$(head -c 5 before.txt)" != "$(head -c 5 after.txt)" ] ||
    fail "a restored pad served the same sheet again"
grep -q "im Verzeichnis der verbrauchten Blätter vermerkt" after.err ||
    fail "the skipped sheets are not told on standard error: [$(cat after.err)]"
grep -q "^Blatt $(head -c 5 before.txt) A verbraucht$" anna.pad ||
    fail "the skipped sheet is not marked used in the restored pad"
[ "$(bert decrypt --pad bert.pad before.txt)" = "VOR DER SICHERUNG" ] || fail "before the backup"
[ "$(bert decrypt --pad bert.pad after.txt)" = "NACH DER SICHERUNG" ] || fail "after the backup"
# The receiver's restored pad refuses a cipher it read before.
cp -p bert.pad bert.bak
echo "Noch einmal" | anna encrypt --pad anna.pad >again.txt 2>again.err
[ -s again.err ] && fail "the sheets skipped once are told again: $(head -1 again.err)"
bert decrypt --pad bert.pad again.txt >/dev/null || fail "Bert's first decrypt of again.txt"
cp -p bert.bak bert.pad
expect "decrypt with a restored pad" 1 "ist bereits verbraucht" -- \
    bert decrypt --pad bert.pad again.txt
grep -qE '^[0-9]{5}( [0-9]{5}){0,9}( [0-9]{1,5})?$' after.txt || fail "cipher lines"
register_of anna | grep -qvE '^[0-9]{10} [AB] [0-9]{5}$' && fail "a register line is not an entry"
[ "$(stat -c %a anna-data/quorvel) $(stat -c %a anna-data/quorvel/verbrauchte-blaetter)" = \
    "700 600" ] || fail "the register's folder and file modes"

# ---- A changed cipher is refused and takes nothing ----------------------------------------------
echo "ZAHLE 100 EURO" | anna encrypt --pad anna.pad >pay.txt
digits=$(tr -dc 0-9 <pay.txt)
cp -p bert.pad bert.before
register_of bert >register.before
tampered=0
refused=0
# Every single digit changed: the indicator's, the cipher's and the check groups'.
for ((i = 0; i < ${#digits}; i++)); do
    d=${digits:i:1}
    changed="${digits:0:i}$(((d + 1 + RANDOM % 9) % 10))${digits:i+1}"
    tampered=$((tampered + 1))
    echo "$changed" | bert decrypt --pad bert.pad >out 2>err
    status=$?
    [ "$status" = 1 ] && [ ! -s out ] && refused=$((refused + 1))
    [ "$status" = 1 ] || fail "a change of digit $((i + 1)) gave status $status"
done
groups=($(tr '\n' ' ' <pay.txt))
swapped="${groups[0]} ${groups[2]} ${groups[1]} ${groups[*]:3}"
cut_off="${groups[*]:0:${#groups[@]}-1}"
for variant in "$swapped" "$cut_off" "${groups[*]} 12345" "${groups[0]}"; do
    tampered=$((tampered + 1))
    echo "$variant" | bert decrypt --pad bert.pad >out 2>err
    [ $? = 1 ] && [ ! -s out ] && refused=$((refused + 1))
done
expect "a swapped pair of groups" 1 "^Die Prüfgruppen stimmen nicht" -- \
    sh -c "echo '$swapped' | XDG_DATA_HOME='$dir/bert-data' '$program' decrypt --pad bert.pad"
expect "a cipher that is only its indicator" 1 "keine Chiffre" -- \
    sh -c "echo '${groups[0]}' | XDG_DATA_HOME='$dir/bert-data' '$program' decrypt --pad bert.pad"
# The forger's change: 8 added to the three cipher digits of the figure 1 in 100 (its digits
# 111 are message digits 13 to 15), which without check groups reads ZAHLE 900 EURO.
[ "$(printf 'ZAHLE 100 EURO' | "$program" encode | cut -c13-15)" = 111 ] ||
    fail "the figure 1 of 100 is not at message digits 13 to 15"
forged=$digits
for at in 17 18 19; do
    forged="${forged:0:at}$(((${forged:at:1} + 8) % 10))${forged:at+1}"
done
tampered=$((tampered + 1))
expect "100 changed to 900" 1 "^Die Prüfgruppen stimmen nicht" -- \
    sh -c "echo '$forged' | XDG_DATA_HOME='$dir/bert-data' '$program' decrypt --pad bert.pad"
[ -s out ] || refused=$((refused + 1))
[ "$refused" = "$tampered" ] || fail "$((tampered - refused)) of $tampered changed ciphers decrypted"
cmp -s bert.pad bert.before || fail "a refused cipher changed the pad"
register_of bert | cmp -s - register.before || fail "a refused cipher changed the register"
[ "$(bert decrypt --pad bert.pad pay.txt)" = "ZAHLE 100 EURO" ] ||
    fail "the correct cipher does not decrypt after the refused ones"
echo "tampered ciphers: $tampered, refused: $refused"

# ---- The text's faults, as encode has them ------------------------------------------------------
cp -p anna.pad anna.before
expect "a character without a code" 1 "^Das Zeichen '中' hat keinen Code in der Umwandlungstafel\. \(Stelle 7\)$" -- \
    sh -c "printf 'Hallo 中' | XDG_DATA_HOME='$dir/anna-data' '$program' encrypt --pad anna.pad"
expect "a control character" 1 "^Das Zeichen '#1' hat keinen Code" -- \
    sh -c "printf 'ab\\001' | XDG_DATA_HOME='$dir/anna-data' '$program' encrypt --pad anna.pad"
expect "a C1 control character" 1 "^Das Zeichen '#133' hat keinen Code" -- \
    sh -c "printf 'ab\\302\\205' | XDG_DATA_HOME='$dir/anna-data' '$program' encrypt --pad anna.pad"
expect "an empty message" 1 "Die Nachricht ist leer" -- anna encrypt --pad anna.pad /dev/null
expect "endless input to encrypt" 1 "Die Nachricht ist länger" -- \
    /usr/bin/time -f %M -o rss.txt env XDG_DATA_HOME="$dir/anna-data" \
    "$program" encrypt --pad anna.pad /dev/zero
[ "$(tail -1 rss.txt)" -lt 65536 ] || fail "encrypt of /dev/zero peaked at $(tail -1 rss.txt) KiB"
expect "endless input to decrypt" 1 "ist keine Ziffer" -- \
    /usr/bin/time -f %M -o rss.txt env XDG_DATA_HOME="$dir/bert-data" \
    "$program" decrypt --pad bert.pad /dev/zero
[ "$(tail -1 rss.txt)" -lt 65536 ] || fail "decrypt of /dev/zero peaked at $(tail -1 rss.txt) KiB"
expect "endless digits to decrypt" 1 "Die Chiffre ist länger" -- \
    sh -c "yes 1234567890 | /usr/bin/time -f %M -o rss.txt env XDG_DATA_HOME='$dir/bert-data' \
           '$program' decrypt --pad bert.pad"
[ "$(tail -1 rss.txt)" -lt 65536 ] || fail "decrypt of endless digits peaked at $(tail -1 rss.txt) KiB"
cmp -s anna.pad anna.before || fail "a refused message changed the pad"
printf 'Straße ẞ' | anna encrypt --pad anna.pad >sharp.txt
[ "$(bert decrypt --pad bert.pad sharp.txt)" = "STRASSE SS" ] || fail "ß and ẞ are not SS"

# ---- A pad the user may not write ---------------------------------------------------------------
mkdir -m 1777 shared
cp -p anna.pad shared/anna.pad
for mode in 0400 0500; do
    chmod "$mode" anna.pad shared/anna.pad
    for pad in anna.pad shared/anna.pad; do
        cp -p "$pad" locked.before
        expect "encrypt with a pad of mode $mode ($pad)" 2 "„$pad“.*Keine Berechtigung" -- \
            sh -c "echo Hallo | XDG_DATA_HOME='$dir/anna-data' '$program' encrypt --pad $pad"
        [ -s out ] && fail "a write-protected pad gave a cipher"
        cmp -s "$pad" locked.before || fail "a write-protected pad changed"
    done
done
chmod 0600 anna.pad

# ---- A pad an editor saved ----------------------------------------------------------------------
echo "Aus dem Editor" | anna encrypt --pad anna.pad >editor.txt
{ printf '\357\273\277'; sed 's/$/\r/' bert.pad; } >edited.pad
chmod 600 edited.pad
cp -p edited.pad edited.before
[ "$(bert decrypt --pad edited.pad editor.txt)" = "AUS DEM EDITOR" ] ||
    fail "a pad with a byte order mark and CR LF does not decrypt"
grep -q $'\r' edited.pad && fail "the edited pad was written back with CR LF"
[ "$(head -c 3 edited.pad | od -An -tx1 | tr -d ' ')" = "51756f" ] ||
    fail "the edited pad was written back with its byte order mark"

# ---- Old pads and old ciphers -------------------------------------------------------------------
printf 'Blatt 12345\n11111 22222 33333 44444\n\nBlatt 54321\n55555 66666\n' >old.pad
chmod 600 old.pad
cp -p old.pad old.receiver
echo "ALT" | anna encrypt --pad old.pad >old.txt || fail "encrypt with an old pad"
[ "$(tr -dc 0-9 <old.txt | wc -c)" = $((5 + $(printf ALT | "$program" encode | tr -dc 0-9 | wc -c))) ] ||
    fail "an old pad's cipher is not its indicator and the enciphered text alone"
[ "$(bert decrypt --pad old.receiver old.txt)" = "ALT" ] || fail "an old cipher does not decrypt"
head -1 old.pad | grep -q '^Blatt 12345 verbraucht$' || fail "an old pad is not written as it was"
register_of anna | grep -q "12345" && fail "an old pad's sheet went into the register"
anna pad info old.receiver >info.txt || fail "pad info of an old pad"
grep -q "^Kennnummer: keine" info.txt || fail "pad info of an old pad names an identity"
grep -q "^Blätter: 1 unbenutztes Blatt mit 10 Ziffern$" info.txt ||
    fail "pad info of an old pad: [$(cat info.txt)]"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all pad pair cases passed"
