#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# korvane-cli over a whole trainset, and the engine's write of a large file:
#   bench/scale.sh [FILES]            (default 10000)
# 1. Builds a folder tree of FILES real files taken in turn from ../shared/corpus/full-vehicles
#    (hard links, or copies where links cannot be made), 100 cars per installation:
#    set<k>/TRAINS/TRAINSET/car<i>/car<i>.eng|wag, in build-bench/data (never committed),
#    and one of a tenth of the size.
# 2. Times `korvane-cli check` and `korvane-cli table` over the tree, each in one process,
#    against `iconv -f UTF-16LE -t UTF-8` decoding the same files (as few processes as
#    xargs needs): seconds per file, the ratio, and the peak memory for both tree sizes
#    (flat when the files are read as a stream).
# 3. Times `korvane-cli write` of a generated 20 MB .eng file against the iconv round trip
#    UTF-16LE -> UTF-8 -> UTF-16LE, with the CLI's peak memory against the file's size.
# Times are the best of $RUNS runs (default 3): other work on the machine only slows a run.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-10000}"
runs="${RUNS:-3}"
corpus="${KORVANE_CORPUS:-../shared/corpus}/full-vehicles"
[ -d "$corpus" ] || { echo "no real files in $corpus"; exit 2; }

scripts/deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_BENCH=ON \
    -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF >/dev/null
cmake --build build-bench -j2 --target korvane-gen-eng korvane-cli >/dev/null
cli=build-bench/app/korvane-cli/korvane-cli
config=data/Configuration.txt
data=build-bench/data
mkdir -p "$data"

# A tree of n files under $1.
make_tree() {
    local root="$1" n="$2" i f dir
    local files=("$corpus"/*)
    [ -f "$root/.complete-$n-nested" ] && return
    rm -rf "$root"
    for ((i = 0; i < n; i++)); do
        f="${files[$((i % ${#files[@]}))]}"
        dir="$root/set$((i / 100))/TRAINS/TRAINSET/car$i"
        mkdir -p "$dir"
        ln "$f" "$dir/car$i.${f##*.}" 2>/dev/null || cp "$f" "$dir/car$i.${f##*.}"
    done
    touch "$root/.complete-$n-nested"
}

# The best run of a command: "SECONDS PEAK_KB".
best_of() {
    local best="" line start end kb
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        # check exits 1 or 2 when it finds something: that is no failure here.
        kb=$( { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null || true; } | tail -n 1)
        end=$(date +%s%N)
        line=$(awk -v a="$start" -v b="$end" -v k="$kb" 'BEGIN { printf "%.3f %d", (b - a) / 1e9, k }')
        if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
            best="$line"
        fi
    done
    echo "$best"
}

small=$((count / 10))
make_tree "$data/trainset-$count" "$count"
make_tree "$data/trainset-$small" "$small"
bytes=$(find -L "$data/trainset-$count" -type f -name 'car*' -printf '%s\n' | awk '{ s += $1 } END { print s }')

echo "== $count real files ($((bytes / 1048576)) MB) in one folder tree, one process each"
printf "%-8s %8s %10s %12s %8s %10s %10s\n" "command" "files" "seconds" "ms per file" "x iconv" \
    "peak MB" "peak/10%"
read -r base_s _ < <(best_of sh -c "find '$data/trainset-$count' -type f -name 'car*' -print0 |
    xargs -0 iconv -f UTF-16LE -t UTF-8")
for command in check table; do
    read -r s kb < <(best_of "$cli" "$command" "$data/trainset-$count" --config "$config")
    read -r _ small_kb < <(best_of "$cli" "$command" "$data/trainset-$small" --config "$config")
    awk -v c="$command" -v n="$count" -v s="$s" -v b="$base_s" -v kb="$kb" -v skb="$small_kb" 'BEGIN {
        printf "%-8s %8d %10.3f %12.3f %8.1f %10.1f %10.2f\n", c, n, s, s * 1000 / n, s / b,
            kb / 1024, kb / skb }'
done
awk -v n="$count" -v b="$base_s" 'BEGIN {
    printf "%-8s %8d %10.3f %12.3f %8s\n", "iconv", n, b, b * 1000 / n, "1" }'
echo "   (peak/10%: peak memory over $count files divided by that over $small files)"

echo
echo "== korvane-cli write of a 20 MB file against iconv UTF-16LE -> UTF-8 -> UTF-16LE"
file="$data/20MB.eng"
[ -f "$file" ] || build-bench/bench/korvane-gen-eng 20 "$file"
size=$(stat -c %s "$file")
read -r cli_s cli_kb < <(best_of "$cli" write "$file" "$data/out.eng")
read -r base_s _ < <(best_of sh -c "iconv -f UTF-16LE -t UTF-8 '$file' | iconv -f UTF-8 -t UTF-16LE > '$data/out.eng'")
awk -v c="$cli_s" -v b="$base_s" -v kb="$cli_kb" -v bytes="$size" 'BEGIN {
    printf "cli %.3f s, iconv %.3f s, ratio %.2f (goal 2.5); peak %.1f MB = %.2f x the file (goal 3)\n",
        c, b, c / b, kb / 1024, kb * 1024 / bytes }'
rm -f "$data/out.eng" "$data/out.eng.bak"
