#!/usr/bin/env bash
# Installs what is missing, builds Korvane and shows the bundled sample engine file.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
build/app/korvane-cli/korvane-cli dump "${1:-examples/sample.eng}"
