#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmarks the structured-text engine on generated .eng files (UTF-16LE, many blocks,
# quoted texts with \n, long lists) of 1, 10 and 50 MB, or of the sizes given:
#   bench/run.sh [MEGABYTES...]
# For each file: read, write, read+write, GetValue and SetValue on the long list and the
# long text (time, MB/s, peak memory of a process doing only that), then `korvane-cli
# write` against the baseline `iconv -f UTF-16LE -t UTF-8 | iconv -f UTF-8 -t UTF-16LE`
# on the same file. Times of whole programs are the best of $RUNS runs (default 3), as
# other work on the machine only ever makes a run slower. Last, the scaling benchmarks
# of the text helpers, whose fitted complexity must be N.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1 10 50)
runs="${RUNS:-3}"

scripts/deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_BENCH=ON \
    -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF >/dev/null
cmake --build build-bench -j2 --target korvane-bench korvane-gen-eng korvane-cli >/dev/null
bench=build-bench/bench/korvane-bench
cli=build-bench/app/korvane-cli/korvane-cli
data=build-bench/data
mkdir -p "$data"

# The run with the best elapsed time (clock in nanoseconds), as "SECONDS KB CPU": with
# the peak resident memory (KB) and the processor time (user + system seconds, of all
# the processes of the command) from /usr/bin/time.
best_of() {
    local best="" line start end usage
    for _ in $(seq "$runs"); do
        rm -f "$data/out.eng"
        start=$(date +%s%N)
        usage=$(/usr/bin/time -f "%M %U %S" "$@" 2>&1 >/dev/null | tail -n 1)
        end=$(date +%s%N)
        line=$(awk -v a="$start" -v b="$end" -v u="$usage" 'BEGIN {
            split(u, f, " "); printf "%.3f %d %.2f", (b - a) / 1e9, f[1], f[2] + f[3] }')
        if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
            best="$line"
        fi
    done
    echo "$best"
}

# One file benchmark in a process of its own: "TIME UNIT MB/S PEAK_MB".
file_bench() {
    KORVANE_BENCH_FILE="$1" "$bench" --benchmark_filter="^BM_$2\$" --benchmark_format=csv \
        2>/dev/null | awk -F, '
        /^name,/ { for (i = 1; i <= NF; i++) col[$i] = i; next }
        col["name"] && NF > 3 {
            printf "%.3f %s %.1f %.1f\n", $col["real_time"], $col["time_unit"],
                $col["bytes_per_second"] / 1048576, $col["\"peak_MB\""]
        }'
}

declare -A cli_seconds
echo "== Engine on generated files (Release build; peak = whole process)"
printf "%-6s %-22s %12s %10s %9s\n" "file" "operation" "time" "MB/s" "peak MB"
for size in "${sizes[@]}"; do
    file="$data/${size}MB.eng"
    [ -f "$file" ] || build-bench/bench/korvane-gen-eng "$size" "$file"
    for op in FileRead FileWrite FileReadWrite FileReadLayout FileWriteInPlace \
        FileGetValueLongList FileSetValueLongList FileGetValueLongText FileSetValueLongText; do
        read -r time unit rate peak < <(file_bench "$file" "$op")
        printf "%-6s %-22s %9s %-2s %10s %9s\n" "${size}MB" "${op#File}" "$time" "$unit" "$rate" "$peak"
    done
done

echo
echo "== korvane-cli write against iconv (UTF-16LE -> UTF-8 -> UTF-16LE), best of $runs"
echo "   (elapsed seconds of the best run, its processor seconds, peak memory of the CLI)"
printf "%-6s %9s %9s %7s %9s %9s %7s %9s %9s\n" "file" "cli s" "iconv s" "ratio" \
    "cli cpu" "iconv cpu" "ratio" "peak MB" "peak/size"
for size in "${sizes[@]}"; do
    file="$data/${size}MB.eng"
    bytes=$(stat -c %s "$file")
    read -r cli_s cli_kb cli_cpu < <(best_of "$cli" write "$file" "$data/out.eng")
    read -r base_s _ base_cpu < <(best_of sh -c "iconv -f UTF-16LE -t UTF-8 '$file' | iconv -f UTF-8 -t UTF-16LE > '$data/out.eng'")
    cli_seconds[$size]=$cli_s
    awk -v s="${size}MB" -v c="$cli_s" -v b="$base_s" -v cc="$cli_cpu" -v bc="$base_cpu" \
        -v kb="$cli_kb" -v bytes="$bytes" 'BEGIN {
        printf "%-6s %9.3f %9.3f %7.2f %9.2f %9.2f %7s %9.1f %9.2f\n", s, c, b, c / b, cc, bc,
            (bc > 0 ? sprintf("%.2f", cc / bc) : "-"), kb / 1024, kb * 1024 / bytes }'
done
if [ -n "${cli_seconds[10]:-}" ] && [ -n "${cli_seconds[50]:-}" ]; then
    awk -v a="${cli_seconds[10]}" -v b="${cli_seconds[50]}" 'BEGIN {
        printf "linearity: cli write 50 MB / 10 MB = %.2f (5 when exactly linear)\n", (a > 0 ? b / a : 0) }'
fi
rm -f "$data/out.eng" "$data/out.eng.bak"

echo
echo "== Scaling of the text helpers and the engine: time for 4x the input (linear: about 4,"
echo "   quadratic: 16) and the complexity that fits best from 4 K to 1 M characters"
printf "%-26s %12s %12s %8s %6s\n" "benchmark" "256K ms" "1M ms" "x4 ->" "fit"
"$bench" --benchmark_filter='^BM_Scale' --benchmark_format=csv 2>/dev/null | awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /\/262144$/ { split($1, n, "/"); quarter[n[1]] = $3 }
    $1 ~ /\/1048576$/ { split($1, n, "/"); full[n[1]] = $3 }
    $1 ~ /_BigO$/ {
        name = $1; sub(/_BigO$/, "", name)
        printf "%-26s %12.3f %12.3f %8.2f %6s\n", substr(name, 9), quarter[name] / 1e6,
            full[name] / 1e6, full[name] / quarter[name], $5
    }'

echo
echo "== Registry reader: a key N levels deep, and N keys made and removed, each file read"
echo "   once; time for 4x N (linear: about 4, quadratic: 16) and the complexity that fits"
printf "%-22s %10s %10s %10s %8s %6s\n" "benchmark" "16K ms" "64K ms" "64K file" "x4 ->" "fit"
"$bench" --benchmark_filter='^BM_Registry' --benchmark_format=csv 2>/dev/null | awk -F, '
    /^name,/ { for (i = 1; i <= NF; i++) col[$i] = i; next }
    { gsub(/"/, "", $1) }
    $1 ~ /\/16384$/ { split($1, n, "/"); quarter[n[1]] = $3 }
    $1 ~ /\/65536$/ { split($1, n, "/"); full[n[1]] = $3; size[n[1]] = $col["file_KB"] }
    $1 ~ /_BigO$/ {
        name = $1; sub(/_BigO$/, "", name)
        printf "%-22s %10.1f %10.1f %7.0f KB %8.2f %6s\n", substr(name, 4), quarter[name],
            full[name], size[name], full[name] / quarter[name], $5
    }'
