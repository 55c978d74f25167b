#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Korvane with its tests and runs every test; then
# builds the core and its tests again with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them there, the replay of the fuzz corpus included.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# Widget tests stay in the first build: the sanitizer build holds the core only. It builds
# without precompiled headers, so that a source file missing one of its includes is found.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON \
    -DKORVANE_BUILD_GUI=OFF -DKORVANE_PRECOMPILE_HEADERS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
