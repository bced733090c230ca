#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-stream's key pads at their largest: a pair of 10,000 sheets of 50 groups for each
# direction (5 million key digits in each copy) made, a message of 10,000 characters encrypted
# with copy A and decrypted with copy B, at each processor level, beside cat of the same pad and
# a memcpy row of this machine. Never part of the tests.
#
#   bench/pad_stream_bench.sh [BUILD_DIR [RUNS]]     (defaults: build, 7)
#
# Every row runs RUNS times, in rounds that run each row once in turn, so that a change of the
# machine's load falls on all rows alike; each row gives the median, fastest and slowest
# wall-clock seconds and the median of its ratios to the cat run of the same round, then the
# median processor seconds. The wall clock of pad new, encrypt and decrypt includes waiting for
# the disk (each syncs the pad, the register of used sheets and their folders); the processor
# time does not. Each round works on fresh copies and registers in $TMPDIR (or /tmp), removed at
# the end.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
program="$build/cli/quorvel-stream"
[ -x "$program" ] || {
    echo "no $program; build it with: cmake --build $build --target quorvel-stream engine_bench"
    exit 2
}
dir=$(mktemp -d "${TMPDIR:-/tmp}/pad_stream_bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT

"$program" pad new --sheets 10000 "$dir/a" "$dir/b"
# 10,000 characters of German text, figures and marks among them.
sentence="Treffen morgen um 10:30 am Bahnhof, Gleis 3. Grüße an alle (bis dann)? "
message=""
while [ ${#message} -lt 10000 ]; do message+=$sentence; done
printf '%s' "${message:0:10000}" >"$dir/message"
cp -p "$dir/a" "$dir/first"
XDG_DATA_HOME="$dir/first-data" "$program" encrypt --pad "$dir/first" "$dir/message" >"$dir/cipher"
cat "$dir/a" >/dev/null # warm the page cache

levels=(best avx2 sse2 portable)
level_env() { [ "$1" = best ] && echo "" || echo "QUORVEL_SIMD=$1"; }

# One line per run: round, row, wall seconds, processor seconds (user and system).
for round in $(seq "$runs"); do
    rm -f "$dir/new-a" "$dir/new-b"
    rows=(
        "cat '$dir/a'"
        "'$program' pad new --sheets 10000 '$dir/new-a' '$dir/new-b'"
    )
    for level in "${levels[@]}"; do
        # Both copies as made, each with a register of its own: the sender takes the first
        # sheets of book A, the receiver the cipher's.
        cp -p "$dir/a" "$dir/sender-$level"
        cp -p "$dir/b" "$dir/receiver-$level"
        rm -rf "$dir/sender-data-$level" "$dir/receiver-data-$level"
        env=$(level_env "$level")
        rows+=(
            "env $env XDG_DATA_HOME='$dir/sender-data-$level' '$program' encrypt --pad '$dir/sender-$level' '$dir/message'"
            "env $env XDG_DATA_HOME='$dir/receiver-data-$level' '$program' decrypt --pad '$dir/receiver-$level' '$dir/cipher'"
        )
    done
    for i in "${!rows[@]}"; do
        # The wall clock by bash to the microsecond (time(1) counts hundredths, which rounds the
        # cat row to nothing); the processor seconds by time(1).
        start=$EPOCHREALTIME
        cpu=$({ /usr/bin/time -f '%U %S' bash -c "${rows[$i]} >/dev/null"; } 2>&1 | tail -1)
        end=$EPOCHREALTIME
        echo "$round $i $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $cpu"
    done
done >"$dir/runs"

names=("cat PAD > /dev/null (5 million digits)" "quorvel-stream pad new --sheets 10000 A B")
for level in "${levels[@]}"; do
    names+=("encrypt --pad A (10,000 characters, $level)" "decrypt --pad B (its cipher, $level)")
done
echo "pair of 10000 sheets of 50 groups per direction ($(stat -c %s "$dir/a") bytes a copy)," \
    "message of $(wc -c <"$dir/message") bytes, cipher of $(tr -dc 0-9 <"$dir/cipher" | wc -c)" \
    "digits, $runs rounds; load average $(cut -d' ' -f1-3 /proc/loadavg), on $(nproc) processors"
printf '%-50s %14s %6s %6s %11s | %6s\n' "" "wall s: median" min max "(median)" "cpu s"
for i in "${!names[@]}"; do
    awk -v row="$i" -v name="${names[$i]}" '
        function median(list, n,    sorted, k, j, v) {
            for (k = 1; k <= n; k++) {
                v = list[k]
                for (j = k - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]
                sorted[j + 1] = v
            }
            return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
        }
        function atLeast(t) { return t > 0.0001 ? t : 0.0001 }
        $2 == 0 { catWall[$1] = atLeast($3) }
        $2 == row { n++; wall[n] = $3; cpu[n] = $4 + $5; round[n] = $1 }
        END {
            for (k = 1; k <= n; k++) ratio[k] = wall[k] / catWall[round[k]]
            lo = wall[1]; hi = wall[1]
            for (k = 2; k <= n; k++) { if (wall[k] < lo) lo = wall[k]; if (wall[k] > hi) hi = wall[k] }
            printf "%-50s %14.3f %6.3f %6.3f %5.1f x cat | %6.2f\n", name, median(wall, n), lo,
                hi, median(ratio, n), median(cpu, n)
        }' "$dir/runs"
done

if [ -x "$build/bench/engine_bench" ]; then
    echo "memcpy of this machine, same run:"
    "$build/bench/engine_bench" --benchmark_filter='^Memcpy/(1048576|67108864)/' 2>/dev/null |
        grep -E '^Memcpy.*_(min|median) '
fi
