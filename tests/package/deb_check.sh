#!/usr/bin/env bash
# Installs the Debian packages quorvel and quorvel-stream with dpkg, starts the installed
# /usr/bin/Quorvel under Xvfb and closes it, runs /usr/bin/quorvel-stream once, validates the
# AppStream metadata (appstreamcli of the Debian package appstream), then removes the packages
# again. Needs root (or sudo). Unlike the CTest run, a missing Xvfb or xdotool is a failure here: this is where the
# package must prove it starts.
#
#   deb_check.sh QUORVEL.deb QUORVEL-STREAM.deb
set -euo pipefail

debs=("$@")
here=$(cd "$(dirname "$0")" && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

for deb in "${debs[@]}"; do
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
done

trap '$sudo dpkg --remove quorvel quorvel-stream >/dev/null 2>&1 || true' EXIT
$sudo dpkg --install "${debs[@]}"
"$here/start_check.sh" /usr/bin/Quorvel /usr/share/applications/quorvel.desktop
[ "$(printf '123\n' | /usr/bin/quorvel-stream combine - <(printf '999'))" = 012 ] || {
    echo "FAIL: /usr/bin/quorvel-stream does not compute"
    exit 1
}
[ -f /usr/share/man/man1/quorvel-stream.1.gz ] || {
    echo "FAIL: no manual page /usr/share/man/man1/quorvel-stream.1.gz"
    exit 1
}
metainfo=/usr/share/metainfo/io.github.quorvel.Quorvel.metainfo.xml
appstreamcli validate --no-net "$metainfo" || {
    echo "FAIL: appstreamcli rejects $metainfo"
    exit 1
}
$sudo dpkg --remove quorvel quorvel-stream
trap - EXIT
for file in /usr/bin/Quorvel /usr/bin/quorvel-stream /usr/share/man/man1/quorvel-stream.1.gz \
    "$metainfo"; do
    if [ -e "$file" ]; then
        echo "FAIL: $file is still there after dpkg --remove"
        exit 1
    fi
done
echo "the package installs, starts, closes and goes away again"
