#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the editor and starts it on the bundled sample engine
# file (or on the file given). Only what the editor needs is built: the tests, benchmarks
# and fuzz targets are left to ./test.sh and their own scripts. Needs a display; on a
# machine without one:
#   xvfb-run -a ./run.sh
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

step() { printf '==> %s\n' "$*"; }

step "Checking the Debian packages the build needs"
scripts/deps.sh build
step "Configuring the build in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The build tool's progress, one short line per file; compiler messages pass unchanged.
step "Building the editor ($jobs jobs; the first build takes a few minutes)"
cmake --build build -j"$jobs" --target korvane |
    sed -u -E \
        -e '/^\[ *[0-9]+%\] Built target /d' \
        -e '/^(gmake|make)(\[[0-9]+\])?: /d' \
        -e 's#^(\[ *[0-9]+%\]) Building CXX object (.*/)?CMakeFiles/[^/]*\.dir/(.*)\.o$#    \1 \2\3#' \
        -e 's#^(\[ *[0-9]+%\]) Building CXX object .*CMakeFiles/([^/]*)\.dir/cmake_pch.*$#    \1 precompiled Qt headers of \2#' \
        -e 's#^(\[ *[0-9]+%\]) Linking CXX (static library|executable) (.*)$#    \1 linking \3#' \
        -e 's#^(\[ *[0-9]+%\]) Automatic MOC and UIC for target (.*)$#    \1 Qt meta-object code of \2#' \
        -e 's#^(\[ *[0-9]+%\]) (Automatic RCC for|Running rcc for resource) (.*)$#    \1 Qt resources \3#'
file=${1:-examples/sample.eng}
step "Starting the editor on $file"
exec build/app/korvane/korvane "$file"
