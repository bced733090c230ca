#!/usr/bin/env bash
# quorvel-stream's key pads at their largest: a pad of 10,000 sheets of 50 groups (2.5 million
# key digits) made, one sheet taken by encrypt and one by decrypt, beside cat of the same pad
# and a memcpy row of this machine. Never part of the tests.
#
#   bench/pad_stream_bench.sh [BUILD_DIR [RUNS]]     (defaults: build, 7)
#
# Every row runs RUNS times, in rounds that run each row once in turn, so that a change of the
# machine's load falls on all rows alike; each row gives the median, fastest and slowest
# wall-clock seconds and the median of its ratios to the cat run of the same round, then the
# median processor seconds. The wall clock of pad new, encrypt and decrypt includes waiting for
# the disk (each syncs the pad and its folder); the processor time does not. Each round works on
# fresh pads in $TMPDIR (or /tmp), removed at the end.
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

"$program" pad new --sheets 10000 "$dir/pad"
echo "Treffen morgen um zehn am Bahnhof" >"$dir/message"
cp -p "$dir/pad" "$dir/first"
"$program" encrypt --pad "$dir/first" "$dir/message" >"$dir/cipher"
cat "$dir/pad" >/dev/null # warm the page cache

# One line per run: round, row, wall seconds, processor seconds (user and system).
for round in $(seq "$runs"); do
    cp -p "$dir/pad" "$dir/sender"
    cp -p "$dir/pad" "$dir/receiver"
    # Both copies as made: the sender takes the first sheet, the receiver the cipher's.
    rm -f "$dir/new"
    rows=(
        "cat '$dir/pad'"
        "'$program' pad new --sheets 10000 '$dir/new'"
        "'$program' encrypt --pad '$dir/sender' '$dir/message'"
        "'$program' decrypt --pad '$dir/receiver' '$dir/cipher'"
    )
    for i in "${!rows[@]}"; do
        times=$({ /usr/bin/time -f '%e %U %S' bash -c "${rows[$i]} >/dev/null"; } 2>&1 | tail -1)
        echo "$round $i $times"
    done
done >"$dir/runs"

names=("cat PAD > /dev/null (2.5 million digits)" "quorvel-stream pad new --sheets 10000"
    "quorvel-stream encrypt --pad (one sheet)" "quorvel-stream decrypt --pad (one sheet)")
echo "pad of 10000 sheets of 50 groups ($(stat -c %s "$dir/pad") bytes), $runs rounds;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg), on $(nproc) processors"
printf '%-44s %14s %6s %6s %11s | %6s\n' "" "wall s: median" min max "(median)" "cpu s"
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
        # /usr/bin/time counts in hundredths; a run under that counts as half of one.
        function atLeast(t) { return t > 0.005 ? t : 0.005 }
        $2 == 0 { catWall[$1] = atLeast($3) }
        $2 == row { n++; wall[n] = $3; cpu[n] = $4 + $5; round[n] = $1 }
        END {
            for (k = 1; k <= n; k++) ratio[k] = wall[k] / catWall[round[k]]
            lo = wall[1]; hi = wall[1]
            for (k = 2; k <= n; k++) { if (wall[k] < lo) lo = wall[k]; if (wall[k] > hi) hi = wall[k] }
            printf "%-44s %14.2f %6.2f %6.2f %5.1f x cat | %6.2f\n", name, median(wall, n), lo,
                hi, median(ratio, n), median(cpu, n)
        }' "$dir/runs"
done

if [ -x "$build/bench/engine_bench" ]; then
    echo "memcpy of this machine, same run:"
    "$build/bench/engine_bench" --benchmark_filter='^Memcpy/(1048576|67108864)/' 2>/dev/null |
        grep -E '^Memcpy.*_(min|median) '
fi
