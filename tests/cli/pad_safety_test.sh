#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Pads as others on the same machine would attack them, through the real program: files made
# under umask 000, a second user swapping a pad in a shared folder, a pad of someone else's, a
# pad others may read, kill -9 during `pad new`, and a decrypt whose sheets cannot be burnt.
# Two users are needed (nobody and the one next to it, through setpriv, when run as root);
# without them those parts are skipped. No key digit is printed.
#
#   pad_safety_test.sh PROGRAM [EMULATOR...]
#
# In a cross build EMULATOR is the qemu-user command that runs PROGRAM; a small script in the
# test's folder stands for the two, so that every user and every shell below can start it.
set -uo pipefail

program=$(realpath "$1")
shift
dir=$(mktemp -d)
chmod 755 "$dir"
trap 'rm -rf "$dir"' EXIT
if [ $# -gt 0 ]; then
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$*" "$program" >"$dir/emulated"
    chmod 755 "$dir/emulated"
    program=$dir/emulated
fi
cd "$dir" || exit 2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
mode_of() { stat -c %a "$1"; }

# expect_refused NAME PATTERN -- COMMAND...: status 2, the message, and nothing on the output.
expect_refused() {
    local name=$1 pattern=$2
    shift 3
    "$@" >"$dir/out" 2>"$dir/err"
    local got=$?
    [ "$got" = 2 ] || fail "$name: status $got, expected 2 ($(cat "$dir/err"))"
    grep -qE -- "$pattern" "$dir/err" || fail "$name: message [$(cat "$dir/err")] lacks [$pattern]"
    [ -s "$dir/out" ] && fail "$name: wrote output"
}

# ---- Files made under umask 000 are 0600, and no other file is made -----------------------------
# The sender's and the receiver's registers of used sheets are apart, as on two machines.
mkdir own && chmod 700 own
(
    umask 000
    "$program" pad new --sheets 4 --groups 10 own/a.txt own/b.txt || echo "FAIL: pad new"
    echo Hallo | XDG_DATA_HOME="$dir/own/send" "$program" encrypt --pad own/a.txt >own.cipher ||
        echo "FAIL: encrypt"
    XDG_DATA_HOME="$dir/own/receive" "$program" decrypt --pad own/b.txt own.cipher >/dev/null ||
        echo "FAIL: decrypt"
) | grep FAIL && fail "a command under umask 000 failed"
for file in own/a.txt own/b.txt own/send/quorvel/verbrauchte-blaetter \
    own/receive/quorvel/verbrauchte-blaetter; do
    [ "$(mode_of "$file")" = 600 ] || fail "$file has mode $(mode_of "$file") under umask 000"
done
[ "$(find own -type f | wc -l)" = 4 ] || fail "commands left files: $(find own -type f)"

# ---- A pad others may read is refused, nothing taken --------------------------------------------
cp -p own/a.txt open.txt
chmod 644 open.txt
cp -p open.txt open.before
expect_refused "pad readable by others" "^quorvel-stream: Den Block .open\.txt. dürfen auch andere Benutzer lesen \(Modus 0644\)\. Schützen Sie ihn mit .chmod 600 open\.txt.\.$" -- \
    sh -c "echo Hallo | '$program' encrypt --pad open.txt"
cmp -s open.txt open.before || fail "a refused pad was changed"

# ---- A second user on the machine ---------------------------------------------------------------
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    # Each with a home of their own, for the register of used sheets.
    mkdir -p homes/owner homes/other
    chown 65533:65533 homes/owner
    chown 65534:65534 homes/other
    owner=(setpriv --reuid=65533 --regid=65533 --clear-groups env HOME="$dir/homes/owner"
        XDG_DATA_HOME=)
    other=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$dir/homes/other"
        XDG_DATA_HOME=)

    # A folder anyone may write: the other user renames the owner's pad away and puts a pad of
    # their own in its place. The owner's encrypt must not use it, nor the owner's own pad there.
    mkdir shared && chmod 777 shared
    "${owner[@]}" "$program" pad new --sheets 4 --groups 10 shared/block.txt ||
        fail "pad new in the shared folder"
    expect_refused "own pad in a folder all may write" "Den Ordner .*shared. des Blocks .shared/block\.txt. dürfen auch andere Benutzer beschreiben \(Modus 0777\)" -- \
        "${owner[@]}" sh -c "echo Hallo | '$program' encrypt --pad shared/block.txt"
    "${other[@]}" mv shared/block.txt shared/weg.txt || fail "the other user could not swap"
    "${other[@]}" sh -c "'$program' pad new --sheets 4 --groups 10 shared/block.txt &&
                         chmod 644 shared/block.txt"
    cp shared/block.txt swapped.before
    expect_refused "swapped pad" "gehört nicht Ihnen, sondern dem Benutzer .nobody." -- \
        "${owner[@]}" sh -c "echo Hallo | '$program' encrypt --pad shared/block.txt"
    cmp -s shared/block.txt swapped.before || fail "the swapped pad was used"

    # A sticky folder like /tmp: nobody else may rename the owner's pad there, so it is used.
    mkdir sticky && chmod 1777 sticky
    "${owner[@]}" "$program" pad new --sheets 4 --groups 10 sticky/block.txt
    "${other[@]}" mv sticky/block.txt sticky/weg.txt 2>/dev/null &&
        fail "the other user renamed a pad in a sticky folder"
    "${owner[@]}" sh -c "echo Hallo | '$program' encrypt --pad sticky/block.txt >/dev/null" ||
        fail "encrypt with a pad in a sticky folder"

    # Root may use anyone's pad, and the rewrite leaves it its owner's.
    mkdir users && chown 65533:65533 users && chmod 700 users
    "${owner[@]}" "$program" pad new --sheets 4 --groups 10 users/block.txt
    echo Hallo | "$program" encrypt --pad users/block.txt >/dev/null || fail "root's encrypt"
    [ "$(stat -c '%u:%g %a' users/block.txt)" = "65533:65533 600" ] ||
        fail "root's rewrite left the pad $(stat -c '%u:%g %a' users/block.txt)"
    "${owner[@]}" sh -c "echo Hallo | '$program' encrypt --pad users/block.txt >/dev/null" ||
        fail "the owner cannot use the pad after root's rewrite"

    # The sheets cannot be burnt (a folder the user may not write, as a read-only stick): the
    # text is out, status 2, and the message says the sheets are not burnt.
    mkdir locked && chown 65533:65533 locked
    "${owner[@]}" "$program" pad new --sheets 4 --groups 10 locked/a.txt locked/b.txt
    # The sender's register apart from the receiver's, as on the partner's machine.
    echo Hallo | "${owner[@]}" env XDG_DATA_HOME="$dir/homes/owner/send" \
        "$program" encrypt --pad locked/a.txt >locked.cipher
    chmod 500 locked
    "${owner[@]}" "$program" decrypt --pad locked/b.txt locked.cipher >out 2>err
    status=$?
    [ "$status" = 2 ] || fail "unburnt decrypt: status $status"
    [ "$(cat out)" = HALLO ] || fail "unburnt decrypt: the text is not out [$(cat out)]"
    grep -qE "^quorvel-stream: (Das Blatt [0-9]{5} konnte|Die Blätter [0-9]{5}(, [0-9]{5})+ konnten) nicht als verbraucht vermerkt werden: Keine Berechtigung\. Der Text ist ausgegeben, (das Blatt ist|die Blätter sind) aber NICHT verbraucht" err ||
        fail "unburnt decrypt: message [$(cat err)]"
    chmod 700 locked
else
    echo "not root or no setpriv: the parts with a second user are skipped"
fi

# ---- kill -9 during pad new never leaves a partial pad ------------------------------------------
sheets=10000
groups=100
rounds=${QUORVEL_PAD_NEW_KILL_ROUNDS:-40}
whole=0
for round in $(seq "$rounds"); do
    rm -f kill.pad
    "$program" pad new --sheets "$sheets" --groups "$groups" kill.pad 2>/dev/null &
    pid=$!
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [ -e kill.pad ]; then
        digits=$(grep -E '^[0-9]{5}( [0-9]{5})*$' kill.pad | tr -dc 0-9 | wc -c)
        [ "$(grep -c '^Blatt [0-9]\{5\}$' kill.pad)" = "$sheets" ] &&
            [ "$digits" = $((sheets * groups * 5)) ] ||
            { fail "round $round: a partial pad ($digits digits) under the pad's name"; break; }
        [ "$(mode_of kill.pad)" = 600 ] || fail "round $round: mode $(mode_of kill.pad)"
        whole=$((whole + 1))
    fi
    leftover=$(find . -maxdepth 1 -name '.kill.pad*' | wc -l)
    [ "$leftover" = 0 ] || { fail "round $round: $leftover temporary files left"; break; }
done
echo "kill -9 during pad new: $rounds rounds, $whole whole pads, the others none"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "pads are safe from other users, kills and umasks"
