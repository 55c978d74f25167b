#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang 14 (address and undefined-behaviour sanitizers)
# and runs one of them on one core.
# Usage: fuzz/run.sh read-write|key-paths [SECONDS] [libFuzzer options] [more input folders]
# New inputs go to build-fuzz/work/TARGET; the seeds in fuzz/corpus/TARGET and any other
# folder given (such as ../shared/corpus/openrails-override) are only read.
# A crash leaves its input in build-fuzz/crashes/: once fixed, copy it into
# fuzz/corpus/TARGET/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: fuzz/run.sh read-write|key-paths [SECONDS]}"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : 1 ))
case "$target" in
    read-write | key-paths) ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
esac
binary="build-fuzz/fuzz/fuzz_${target//-/_}"

scripts/deps.sh fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVANE_BUILD_FUZZ=ON -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j2 --target "fuzz_${target//-/_}"

mkdir -p "build-fuzz/work/$target" build-fuzz/crashes
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -dict=fuzz/korvane.dict -artifact_prefix=build-fuzz/crashes/ \
    -print_final_stats=1 "build-fuzz/work/$target" "fuzz/corpus/$target" "$@"
