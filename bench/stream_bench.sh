#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
# SPDX-License-Identifier: GPL-3.0-or-later
# quorvel-stream on two large files, output to /dev/null, against cat of the same files, with the
# page cache warm, beside a memcpy row of this machine. Never part of the tests.
#
#   bench/stream_bench.sh [BUILD_DIR [SIZE_BYTES [RUNS [TEXT_BYTES]]]]
#                                            (defaults: build, 1 GiB, 7, 256 MiB)
#
# Every row of the program runs at the best level and at each lower one this processor has
# (QUORVEL_SIMD=avx2, sse2, portable), each beside the same cat row. The rows that read the base
# from a pipe give their ratio to cat of the pipe ("cat BASE | cat - KEY", "x cat pipe", wall and
# processor time) as well.
#
# encode and decode run on a message text of TEXT_BYTES (UTF-8 with umlauts, figures and line
# breaks) and on digits of about that size in groups of five, each beside cat of its own file.
#
# The files go to $TMPDIR (or /tmp) and are removed at the end. Every row runs RUNS times, in
# rounds that run each row once in turn (cat, combine, ..., cat, combine, ...), so that a change
# of the machine's load falls on all rows alike. Each row gives the median, fastest and slowest
# wall-clock seconds, and the median of its ratios to the cat run of the same round; then the
# median processor seconds (user and system, all processes of the line) and their ratio. On a
# busy machine the processor time says more than the wall clock.
set -euo pipefail

build=${1:-build}
size=${2:-$((1 << 30))}
runs=${3:-7}
text_size=${4:-$((256 << 20))}
program="$build/cli/quorvel-stream"
[ -x "$program" ] || {
    echo "no $program; build it with: cmake --build $build --target quorvel-stream engine_bench"
    exit 2
}
dir=$(mktemp -d "${TMPDIR:-/tmp}/stream_bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT

"$program" key --length "$size" >"$dir/base"
"$program" key --length "$size" >"$dir/key"
# The hexadecimal rows combine hexadecimal streams, letters included, as users' streams are.
"$program" key --length "$size" --format hex >"$dir/hexbase"
"$program" key --length "$size" --format hex >"$dir/hexkey"
line='Treffen am 12.03. um 10:30 Uhr am Gleis 3 (Nordseite), Grüße an Jürgen, Preis: 1.250,50 EUR?'
line_bytes=$(($(printf '%s\n' "$line" | wc -c)))
lines() { awk -v line="$line" -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print line }'; }
lines $((text_size / line_bytes)) >"$dir/text"
# Digits of about TEXT_BYTES once grouped: six bytes for every five digits.
digits_per_line=$(($(printf '%s\n' "$line" | "$program" encode | wc -c)))
lines $((text_size * 5 / 6 / digits_per_line)) | "$program" encode |
    "$program" group >"$dir/digits"
cat "$dir/base" "$dir/key" "$dir/hexbase" "$dir/hexkey" "$dir/text" "$dir/digits" \
    >/dev/null # warm the page cache

# The levels the program's rows run at: the best (the default) and, beside it, each lower level
# this processor has, so that a machine with AVX-512 measures the others too. QUORVEL_BENCH_LEVELS
# (e.g. "best avx2") chooses others.
if [ -n "${QUORVEL_BENCH_LEVELS:-}" ]; then
    read -r -a levels <<<"$QUORVEL_BENCH_LEVELS"
else
    levels=(best)
    grep -qw avx2 /proc/cpuinfo && levels+=(avx2)
    grep -qw sse2 /proc/cpuinfo && levels+=(sse2)
    levels+=(portable)
fi
# The program's command line at a level, and its row name's mark.
at_level() { [ "$1" = best ] && echo "'$program'" || echo "QUORVEL_SIMD=$1 '$program'"; }
mark() { [ "$1" = best ] && echo "" || echo " [$1]"; }

# Each row's name, command line, the cat row it is compared with (the first row unless given),
# and a second cat row it is compared with too (none: -1).
names=() lines=() refs=() seconds=()
row() { names+=("$1") lines+=("$2") refs+=("${3:-0}") seconds+=("${4:--1}"); }
row "cat BASE KEY > /dev/null" "cat '$dir/base' '$dir/key'"
# A pipe costs cat itself several times its files (the pipe's copies in and out and the writer
# and reader taking turns): the pipe rows are compared with this one as well.
pipe_row=${#names[@]}
row "cat BASE | cat - KEY > /dev/null" "cat '$dir/base' | cat - '$dir/key'"
hex_row=${#names[@]}
row "cat HEXBASE HEXKEY > /dev/null" "cat '$dir/hexbase' '$dir/hexkey'" "$hex_row"
for level in "${levels[@]}"; do
    p=$(at_level "$level") m=$(mark "$level")
    row "quorvel-stream combine BASE KEY$m" "$p combine '$dir/base' '$dir/key'"
    row "quorvel-stream combine --subtract --format hex$m" \
        "$p combine --subtract --format hex '$dir/hexbase' '$dir/hexkey'" "$hex_row"
    row "cat BASE | quorvel-stream combine - KEY$m" "cat '$dir/base' | $p combine - '$dir/key'" \
        0 "$pipe_row"
    row "quorvel-stream clean BASE$m" "$p clean '$dir/base'"
    row "quorvel-stream group BASE$m" "$p group '$dir/base'"
done
text_row=${#names[@]}
row "cat TEXT > /dev/null" "cat '$dir/text'" "$text_row"
for level in "${levels[@]}"; do
    p=$(at_level "$level") m=$(mark "$level")
    row "quorvel-stream encode TEXT$m" "$p encode '$dir/text'" "$text_row"
    row "cat TEXT | quorvel-stream encode$m" "cat '$dir/text' | $p encode" "$text_row"
done
digits_row=${#names[@]}
row "cat DIGITS > /dev/null" "cat '$dir/digits'" "$digits_row"
for level in "${levels[@]}"; do
    p=$(at_level "$level") m=$(mark "$level")
    row "quorvel-stream decode DIGITS$m" "$p decode '$dir/digits'" "$digits_row"
done

load_before=$(cut -d' ' -f1 /proc/loadavg)
# One line per run: round, row, wall seconds, processor seconds (user, system), from bash's own
# timing of the line, to the millisecond, as rows of a few hundredths would otherwise round to
# each other.
TIMEFORMAT='%3R %3U %3S'
for round in $(seq "$runs"); do
    for i in "${!lines[@]}"; do
        times=$({ time bash -c "${lines[$i]} >/dev/null"; } 2>&1 | tail -1)
        echo "$round $i $times"
    done
done >"$dir/runs"
load_after=$(cut -d' ' -f1 /proc/loadavg)

mib=$(awk "BEGIN{print $size / 1048576}")
text_mib=$(($(wc -c <"$dir/text") >> 20)) digits_mib=$(($(wc -c <"$dir/digits") >> 20))
echo "levels: ${levels[*]}; processor: $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2-)"
echo "its vector flags: $(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -E '^(sse2|ssse3|sse4_1|avx2|avx512(f|bw|vl|vbmi|vbmi2)|erms|fsrm)$' | tr '\n' ' ')"
echo "two files of $mib MiB each, TEXT of $text_mib MiB, DIGITS of $digits_mib MiB, page cache warm, $runs rounds of every row in turn;" \
    "load average $load_before before, $load_after after, on $(nproc) processors"
printf '%-56s %14s %5s %5s %11s | %6s %11s\n' "" "wall s: median" min max "(median)" "cpu s" "(median)"
for i in "${!names[@]}"; do
    awk -v row="$i" -v ref="${refs[$i]}" -v second="${seconds[$i]}" -v name="${names[$i]}" '
        function median(list, n,    sorted, k, j, v) {
            for (k = 1; k <= n; k++) {
                v = list[k]
                for (j = k - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]
                sorted[j + 1] = v
            }
            return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
        }
        # A run under a millisecond counts as half of one.
        function atLeast(t) { return t > 0.0005 ? t : 0.0005 }
        $2 == ref { catWall[$1] = atLeast($3); catCpu[$1] = atLeast($4 + $5) }
        $2 == second { pipeWall[$1] = atLeast($3); pipeCpu[$1] = atLeast($4 + $5) }
        $2 == row { n++; wall[n] = $3; cpu[n] = $4 + $5; round[n] = $1 }
        END {
            for (k = 1; k <= n; k++) {
                wallRatio[k] = wall[k] / catWall[round[k]]
                cpuRatio[k] = cpu[k] / catCpu[round[k]]
            }
            lo = wall[1]; hi = wall[1]
            for (k = 2; k <= n; k++) { if (wall[k] < lo) lo = wall[k]; if (wall[k] > hi) hi = wall[k] }
            printf "%-56s %14.3f %5.3f %5.3f %5.2f x cat | %6.3f %5.2f x cat", name, median(wall, n),
                lo, hi, median(wallRatio, n), median(cpu, n), median(cpuRatio, n)
            if (second >= 0) {
                for (k = 1; k <= n; k++) {
                    wallRatio[k] = wall[k] / pipeWall[round[k]]
                    cpuRatio[k] = cpu[k] / pipeCpu[round[k]]
                }
                printf " | %5.2f / %5.2f x cat pipe", median(wallRatio, n), median(cpuRatio, n)
            }
            printf "\n"
        }' "$dir/runs"
done

if [ -x "$build/bench/engine_bench" ]; then
    echo "memcpy of this machine, same run:"
    "$build/bench/engine_bench" --benchmark_filter='^Memcpy/(1048576|67108864)/' 2>/dev/null |
        grep -E '^Memcpy.*_(min|median) '
fi
