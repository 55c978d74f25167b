#!/usr/bin/env bash
# Installs what is missing, builds Korvane with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
