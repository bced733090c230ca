#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the two Debian packages, quorvel and quorvel-stream, as Debian would and as a user would:
#  1. lintian --pedantic on both: any error or warning fails; infos and pedantic notes are
#     listed and pass;
#  2. quorvel-stream depends on no Qt package;
#  3. hardening-check (devscripts) on both programs;
#  4. both installed with dpkg; the installed /usr/bin/Quorvel started under Xvfb and closed,
#     /usr/bin/quorvel-stream run once, the AppStream metadata validated (appstreamcli of the
#     Debian package appstream);
#  5. both removed again, leaving none of their files.
# Needs root (or sudo). Unlike the CTest run, a missing Xvfb or xdotool is a failure here: this
# is where the packages must prove they start.
#
#   deb_check.sh QUORVEL.deb QUORVEL-STREAM.deb     (in either order)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

fail() {
    echo "FAIL: $*"
    exit 1
}

[ $# -eq 2 ] || fail "usage: deb_check.sh QUORVEL.deb QUORVEL-STREAM.deb"
window_deb="" stream_deb=""
for deb in "$@"; do
    case "$(dpkg-deb --field "$deb" Package)" in
    quorvel) window_deb=$deb ;;
    quorvel-stream) stream_deb=$deb ;;
    *) fail "$deb is neither quorvel nor quorvel-stream" ;;
    esac
done
[ -n "$window_deb" ] && [ -n "$stream_deb" ] || fail "both packages are needed"

for deb in "$window_deb" "$stream_deb"; do
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
done

# 1. What lintian says is listed in full; errors (E:) and warnings (W:) fail, and so does
# lintian failing to run (any status but 0 and 2, which --fail-on gives for those).
echo "lintian --pedantic:"
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning \
    "$window_deb" "$stream_deb" || status=$?
case $status in
0) ;;
2) fail "lintian reports errors or warnings" ;;
*) fail "lintian did not run through (status $status)" ;;
esac

# 2. A script or a server installs quorvel-stream without pulling in Qt.
stream_depends=$(dpkg-deb --field "$stream_deb" Depends)
if grep -iq 'qt' <<<"$stream_depends"; then
    fail "quorvel-stream depends on Qt: $stream_depends"
fi

# 3. The control-flow protection check is left out: the linker marks a program as protected
# only when every object in it is, and the C library's start files on Debian 12 (Scrt1.o,
# crti.o) are not, so no program built there can pass it. FORTIFY shows only where a call's
# buffer size is known when compiling; a program without such a call gives hardening-check
# nothing to find ("only unprotected functions found") though it is built with the same flags.
# Both programs come from one build with the same flags, so the fortified calls must show in
# at least one of them.
unpacked=$(mktemp -d)
cleanup() {
    rm -rf "$unpacked"
    $sudo dpkg --remove quorvel quorvel-stream >/dev/null 2>&1 || true
}
trap cleanup EXIT
dpkg-deb --extract "$window_deb" "$unpacked"
dpkg-deb --extract "$stream_deb" "$unpacked"
fortified=()
for program in Quorvel quorvel-stream; do
    hardening-check --nocfprotection --nofortify "$unpacked/usr/bin/$program" ||
        fail "hardening-check: $program"
    if hardening-check --nocfprotection --quiet "$unpacked/usr/bin/$program" >/dev/null; then
        fortified+=("$program")
    fi
done
[ ${#fortified[@]} -gt 0 ] || fail "hardening-check finds fortified calls in neither program: is" \
    "_FORTIFY_SOURCE missing from the build, or is no buffer size left that the compiler knows?"
echo "fortified calls found in: ${fortified[*]}"

# 4. Installed and started.
$sudo dpkg --install "$window_deb" "$stream_deb"
"$here/start_check.sh" /usr/bin/Quorvel /usr/share/applications/quorvel.desktop
[ "$(printf '123\n' | /usr/bin/quorvel-stream combine - <(printf '999'))" = 012 ] ||
    fail "/usr/bin/quorvel-stream does not compute"
for page in Quorvel quorvel-stream; do
    [ -f "/usr/share/man/man1/$page.1.gz" ] || fail "no manual page /usr/share/man/man1/$page.1.gz"
done
metainfo=/usr/share/metainfo/io.github.quorvel.Quorvel.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

# 5. Removed.
$sudo dpkg --remove quorvel quorvel-stream
for file in $(dpkg-deb --fsys-tarfile "$window_deb" | tar -t) \
    $(dpkg-deb --fsys-tarfile "$stream_deb" | tar -t); do
    file=${file#.}
    if [ -f "$file" ]; then
        fail "$file is still there after dpkg --remove"
    fi
done
echo "both packages pass lintian and hardening-check, install, start, close and go away again"
