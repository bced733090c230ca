#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the packages of the checkout's last commit once more, in a clone at another path, and
# checks that they are byte for byte the packages in BUILD_DIR that ./dev.sh package made: time
# stamps come from the commit, and no path of the checkout may reach them. Compares commits, so
# the checkout should have no changes left uncommitted.
#
#   reproducible_check.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
checkout=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

if [ -n "$(git -C "$checkout" status --porcelain --untracked-files=no)" ]; then
    echo "note: the checkout has uncommitted changes; the clone builds the last commit without them"
fi
clone="$scratch/another/place/of/quorvel"
git clone --quiet --no-hardlinks "$checkout" "$clone"
(cd "$clone" && ./dev.sh package) >"$scratch/build.log" 2>&1 ||
    { tail -n 40 "$scratch/build.log"; fail "the second build failed"; }

status=0
for first in "$build"/quorvel_*.deb "$build"/quorvel-stream_*.deb; do
    second="$clone/build-package/$(basename "$first")"
    [ -f "$second" ] || fail "the second build made no $(basename "$first")"
    if cmp -s "$first" "$second"; then
        echo "identical: $(basename "$first")"
        continue
    fi
    status=1
    echo "FAIL: $(basename "$first") differs between the two builds; the files that differ:"
    mkdir -p "$scratch/a" "$scratch/b"
    rm -rf "${scratch:?}"/a/* "${scratch:?}"/b/*
    dpkg-deb --raw-extract "$first" "$scratch/a"
    dpkg-deb --raw-extract "$second" "$scratch/b"
    diff -rq "$scratch/a" "$scratch/b" | sed "s:$scratch/::g" || true
    diff <(dpkg-deb --contents "$first") <(dpkg-deb --contents "$second") || true
done
exit "$status"
