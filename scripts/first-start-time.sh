#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures a newcomer's first start: clones the repository afresh, runs ./run.sh in the
# clone on a virtual display and reports the time until the editor's window is shown, then
# closes the editor. The Debian packages are expected to be installed already
# (scripts/deps.sh build), and xvfb and x11-utils for the display and its window list.
# Usage: scripts/first-start-time.sh [REPOSITORY]   (default: the one holding this script;
#        its committed state is what gets cloned)
set -euo pipefail

# Longest wait for the window.
readonly timeoutSeconds=1800
# How often the window list is read.
readonly pollSeconds=0.2
readonly nanosecondsPerSecond=1000000000

if [ "${1:-}" = --inside-display ]; then
    clone=$2
    # A home of its own, so that the editor's first-start registration and settings stay
    # out of the real user's folders.
    export HOME=$clone.home XDG_CONFIG_HOME=$clone.home/config XDG_DATA_HOME=$clone.home/data
    mkdir -p "$HOME"
    start=$(date +%s%N)
    "$clone/run.sh" &
    editor=$! # run.sh ends by replacing itself with the editor
    shown=
    while [ -z "$shown" ]; do
        if ! kill -0 "$editor" 2>/dev/null; then
            echo "first-start-time: ./run.sh ended before a window was shown" >&2
            exit 1
        fi
        if [ $(($(date +%s%N) - start)) -gt $((timeoutSeconds * nanosecondsPerSecond)) ]; then
            kill "$editor"
            echo "first-start-time: no window after $timeoutSeconds s" >&2
            exit 1
        fi
        for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Korvane/ {print $1}'); do
            if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
                shown=$(date +%s%N)
            fi
        done
        [ -n "$shown" ] || sleep "$pollSeconds"
    done
    kill "$editor"
    wait "$editor" 2>/dev/null || true
    tenths=$(((shown - start) / (nanosecondsPerSecond / 10)))
    echo "first-start-time: the window was shown $((tenths / 10)).$((tenths % 10)) s after ./run.sh started"
    # Processor time of ./run.sh, the build and the editor: the part other loads do not skew.
    times >"$clone.times" # in this shell: a command substitution would count its own children
    echo "first-start-time: processor time (user, system): $(tail -n1 "$clone.times")"
    exit 0
fi

for tool in git xvfb-run xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "first-start-time: $tool is missing (Debian packages git, xvfb, x11-utils)" >&2; exit 1; }
done
repository=$(realpath "${1:-$(dirname "$0")/..}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git clone -q "$repository" "$tmp/clone"
echo "first-start-time: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before"
xvfb-run -a "$(realpath "$0")" --inside-display "$tmp/clone"
echo "first-start-time: load average $(cut -d' ' -f1-3 /proc/loadavg) after"
