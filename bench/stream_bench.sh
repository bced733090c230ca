#!/usr/bin/env bash
# quorvel-stream combine of two large files to /dev/null against cat of the same files, in one
# run with the page cache warm, beside a memcpy row of this machine. Never part of the tests.
#
#   bench/stream_bench.sh [BUILD_DIR [SIZE_BYTES]]     (defaults: build, 1 GiB)
#
# The files go to $TMPDIR (or /tmp) and are removed at the end. Each row is the best of five.
set -euo pipefail

build=${1:-build}
size=${2:-$((1 << 30))}
program="$build/cli/quorvel-stream"
[ -x "$program" ] || {
    echo "no $program; build it with: cmake --build $build --target quorvel-stream engine_bench"
    exit 2
}
dir=$(mktemp -d "${TMPDIR:-/tmp}/stream_bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT

"$program" key --length "$size" >"$dir/base"
"$program" key --length "$size" >"$dir/key"
cat "$dir/base" "$dir/key" >/dev/null # warm the page cache

# The best of five runs of the command line given: its wall-clock seconds and the processor
# seconds (user and system, all processes of the line) of that run. On a busy machine the
# processor time says more than the wall clock.
best_of_five() {
    local best="" line t
    for _ in 1 2 3 4 5; do
        line=$( { /usr/bin/time -f '%e %U %S' bash -c "$1" >/dev/null; } 2>&1 | tail -1)
        t=${line%% *}
        if [ -z "$best" ] || awk "BEGIN{exit !($t < ${best%% *})}"; then best=$line; fi
    done
    awk -v l="$best" 'BEGIN{split(l, f, " "); printf "%s %.2f", f[1], f[2] + f[3]}'
}

mib=$(awk "BEGIN{print $size / 1048576}")
cat_s=$(best_of_five "cat '$dir/base' '$dir/key' >/dev/null")
combine_s=$(best_of_five "'$program' combine '$dir/base' '$dir/key' >/dev/null")
subtract_s=$(best_of_five "'$program' combine --subtract --format hex '$dir/base' '$dir/key' >/dev/null")
piped_s=$(best_of_five "cat '$dir/base' | '$program' combine - '$dir/key' >/dev/null")

row() { # name "seconds cpu-seconds"
    awk -v n="$1" -v r="$2" -v c="$cat_s" -v m="$mib" 'BEGIN{
        split(r, a, " "); split(c, b, " ");
        printf "%-46s %6.2f s %6.0f MiB/s %5.2f x cat | cpu %5.2f s %5.2f x cat\n",
            n, a[1], m / a[1], a[1] / b[1], a[2], a[2] / b[2]}'
}
echo "two files of $mib MiB each, page cache warm, best of five (MiB/s: of the base)"
row "cat BASE KEY > /dev/null" "$cat_s"
row "quorvel-stream combine BASE KEY" "$combine_s"
row "quorvel-stream combine --subtract --format hex" "$subtract_s"
row "cat BASE | quorvel-stream combine - KEY" "$piped_s"

if [ -x "$build/bench/engine_bench" ]; then
    echo "memcpy of this machine, same run:"
    "$build/bench/engine_bench" --benchmark_filter='^Memcpy/(1048576|67108864)$' 2>/dev/null |
        grep -E '^Memcpy'
fi
