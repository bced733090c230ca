#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a build, one after the other, each for a bounded time.
#
#   fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
#
# SECONDS per target (default 30); TARGET names such as combine or memo (default all).
# The seeds in fuzz/corpus/<target>/ are read, never written: new inputs go to
# BUILD_DIR/corpus/<target>/, so a longer run picks up where the last one stopped. A failing
# input is written to BUILD_DIR/artifacts/; keep it as a regression seed in fuzz/corpus/<target>/.
# libFuzzer's own output goes to BUILD_DIR/logs/<target>.log; its end is shown when a run fails.
# QUORVEL_FUZZ_MAX_LEN sets the longest input tried (default 8192 bytes); QUORVEL_FUZZ_OPTIONS
# adds libFuzzer options, e.g. "-len_control=0" to try long inputs from the start.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="${2:-30}"
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(combine clean group extend convert table pad memo)

failed=()
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t" "$build/artifacts" "$build/logs"
    log="$build/logs/$t.log"
    options=(-max_total_time="$seconds" -max_len="${QUORVEL_FUZZ_MAX_LEN:-8192}" -timeout=60
             -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$build/artifacts/$t-")
    [ -f "$here/$t.dict" ] && options+=(-dict="$here/$t.dict")
    read -r -a extra <<<"${QUORVEL_FUZZ_OPTIONS:-}"
    options+=("${extra[@]}")
    if "$build/${t}_fuzz" "${options[@]}" "$build/corpus/$t" "$here/corpus/$t" >"$log" 2>&1; then
        echo "$t: $(grep -m1 '^Done' "$log"), $(ls "$build/corpus/$t" | wc -l) inputs in its corpus"
    else
        tail -n 60 "$log"
        echo "$t: FAULT FOUND (whole output in $log)"
        failed+=("$t")
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts/)"
    exit 1
fi
echo "Fuzzing: no fault in ${targets[*]}"
