#!/usr/bin/env bash
# Takes a screenshot of the editor window with a file open, under a virtual X display,
# for checking by eye that no caption or value is clipped.
# Usage: scripts/screenshot.sh OUT.png [FILE.eng] [LANGUAGE]
#   LANGUAGE: a language of the shipped configuration (English, Deutsch) or Français.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:?usage: screenshot.sh OUT.png [FILE] [LANGUAGE]}")
file=$(realpath "${2:-examples/sample.eng}")
language=${3:-}
for tool in xvfb-run import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh needs $tool (xvfb, imagemagick)"; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private copy of the program folder, so that the language can be chosen and nothing
# the user has is touched.
cp build/app/korvane/korvane build/app/korvane/Configuration.txt "$work/"
if [ -n "$language" ]; then
    sed -i "s/^\tDefault ( .* )/\tDefault ( $language )/" "$work/Configuration.txt"
fi
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime" && mkdir -m 700 "$work/runtime"
xvfb-run -a -s "-screen 0 800x600x24" bash -c "
    '$work/korvane' '$file' & pid=\$!
    sleep 3
    import -window root -crop 560x320+120+140 '$out'
    kill \$pid"
echo "$out"
