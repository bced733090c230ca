#!/usr/bin/env bash
# Installs the Debian package with dpkg, starts the installed /usr/bin/Quorvel under Xvfb and
# closes it, then removes the package again. Needs root (or sudo). Unlike the CTest run, a
# missing Xvfb or xdotool is a failure here: this is where the package must prove it starts.
#
#   deb_check.sh PACKAGE.deb
set -euo pipefail

deb=$1
here=$(cd "$(dirname "$0")" && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

trap '$sudo dpkg --remove quorvel >/dev/null 2>&1 || true' EXIT
$sudo dpkg --install "$deb"
"$here/start_check.sh" /usr/bin/Quorvel /usr/share/applications/quorvel.desktop
$sudo dpkg --remove quorvel
trap - EXIT
if [ -e /usr/bin/Quorvel ]; then
    echo "FAIL: /usr/bin/Quorvel is still there after dpkg --remove"
    exit 1
fi
echo "the package installs, starts, closes and goes away again"
