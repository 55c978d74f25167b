#!/usr/bin/env bash
# Installs what is missing, builds Korvane and starts the editor on the bundled sample
# engine file (or on the file given). Needs a display; on a machine without one:
#   xvfb-run -a ./run.sh
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/app/korvane/korvane "${1:-examples/sample.eng}"
