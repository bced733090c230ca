#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch root, checks that a desktop finds everything the desktop
# entry points at, then starts the installed program and closes it again.
#
#   install_test.sh CMAKE BUILD_DIR
#
# A broken installation fails; only the start is skipped (exit 77) when there is no Xvfb.
set -euo pipefail

cmake=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

"$cmake" --install "$build" --prefix "$root" >/dev/null
echo "installed:"
(cd "$root" && find . -type f | sort)

entry="$root/share/applications/quorvel.desktop"
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
fi
grep -q '^Name=.' "$entry" || fail "the entry has no Name"
grep -q '^Comment=.' "$entry" || fail "the entry has no Comment"

# What software centres list: valid AppStream metadata whose desktop entry is installed with it
# (validate-tree checks both, without going to the network).
metainfo="$root/share/metainfo/io.github.quorvel.Quorvel.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metadata"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the metadata"
fi
grep -q "<launchable type=\"desktop-id\">quorvel.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not name quorvel.desktop"
for binary in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
    [ -x "$root/bin/$binary" ] || fail "the metadata provides $binary, but bin/$binary is not there"
done

program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/bin/$program" ] || fail "Exec=$program, but bin/$program is not there"

# PNG keeps width and height as big-endian 32-bit numbers at bytes 16 to 23.
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "Icon=$icon, but there is no $size x $size picture"
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
    height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
        fail "the $size x $size icon is $width x $height"
done

# The command-line program runs and has its manual page.
stream="$root/bin/quorvel-stream"
[ -x "$stream" ] || fail "bin/quorvel-stream is not there"
[ "$(printf '123\n' | "$stream" combine - <(printf '999'))" = 012 ] ||
    fail "the installed quorvel-stream does not compute"
# Both manual pages, each with its section of exit statuses. groff itself rather than man, which
# minimal systems replace with a stub.
for man_page in "$root/share/man/man1/quorvel-stream.1.gz" "$root/share/man/man1/Quorvel.1.gz"; do
    [ -f "$man_page" ] || fail "no manual page $(basename "$man_page")"
    if command -v groff >/dev/null; then
        warnings=$(zcat "$man_page" | groff -k -man -Tutf8 -ww -z 2>&1)
        [ -z "$warnings" ] || fail "$(basename "$man_page") has warnings: $warnings"
        # grep reads to the end: with pipefail, grep -q would end sed early by SIGPIPE on a long
        # page.
        zcat "$man_page" | groff -k -man -Tutf8 2>/dev/null | sed 's/.\x08//g' |
            grep 'RÜCKGABEWERT' >/dev/null || fail "$(basename "$man_page") does not render"
    fi
done

status=0
"$here/start_check.sh" "$root/bin/$program" "$entry" || status=$?
exit "$status"
