#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves every real authors' file with korvane-cli and checks that the simulator reads the
# saved file as it read the original (the comparison script lives beside the corpus).
# Skipped (exit 77) where the corpus or its tools are absent.
set -euo pipefail
cli="$1"
tools="$2"
if [ ! -x "$tools/check-real-files" ] || ! command -v python3 >/dev/null; then
    echo "real files or their tools not present: skipped"
    exit 77
fi
exec python3 "$tools/check-real-files" "$cli"
