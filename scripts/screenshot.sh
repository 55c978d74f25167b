#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes screenshots of the editor window with a file open, under a virtual X display, for
# checking by eye that no caption or value is clipped or blurred.
# Usage: scripts/screenshot.sh OUT.png [FILE.eng] [LANGUAGE]
#          one picture at the designed size;
#        scripts/screenshot.sh --all FOLDER [FILE.eng]
#          nine pictures FOLDER/LANGUAGE-{designed,screen,scale2}.png: in each language at the
#          designed size, filling the screen, and at the designed size at scale factor 2.
#   LANGUAGE: a language of the shipped configuration (English, Deutsch) or Français.
#   SCALE=2 (environment) takes the single picture at scale factor 2; FILL=1 fills the screen.
# Under Xvfb no window manager maximises the window: "filling the screen" gives the window
# the screen's size through the remembered window geometry, as a maximised window has it.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: screenshot.sh OUT.png [FILE] [LANGUAGE] | screenshot.sh --all FOLDER [FILE]"
for tool in xvfb-run import xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "screenshot.sh needs $tool (xvfb, imagemagick, x11-utils)"; exit 2; }
done
# The virtual screen, in device pixels.
screenWidth=1600
screenHeight=1000

# shoot OUT LANGUAGE SCALE FILL
shoot() {
    local out=$1 language=$2 scale=$3 fill=$4
    local work
    work=$(mktemp -d)
    # A private copy of the program folder, so that the language can be chosen and nothing
    # the user has is touched.
    cp build/app/korvane/korvane build/app/korvane/Configuration.txt "$work/"
    if [ -n "$language" ]; then
        sed -i "s/^\tDefault ( .* )/\tDefault ( $language )/" "$work/Configuration.txt"
    fi
    mkdir -p "$work/config/Korvane" "$work/data"
    mkdir -m 700 "$work/runtime"
    if [ "$fill" = 1 ]; then
        # The geometry a window saves (QWidget::saveGeometry, version 3), for the whole
        # screen in device-independent pixels, written as QSettings writes bytes.
        /usr/bin/python3 - "$work/config/Korvane/Korvane.ini" \
            $((screenWidth / scale)) $((screenHeight / scale)) <<'PY'
import struct, sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def rect(x, y, w, h):
    return struct.pack('>iiii', x, y, x + w - 1, y + h - 1)
blob = (struct.pack('>IHH', 0x1D9D0CB, 3, 0) + rect(0, 0, width, height) +
        rect(0, 0, width, height) + struct.pack('>iBBi', 0, 0, 0, width) +
        rect(0, 0, width, height))
with open(path, 'w') as f:
    f.write('[Window]\nGeometry="@ByteArray(%s)"\n' % ''.join('\\x%02x' % b for b in blob))
PY
    fi
    XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        QT_SCALE_FACTOR="$scale" \
        xvfb-run -a -s "-screen 0 ${screenWidth}x${screenHeight}x24" bash -c "
        '$work/korvane' '$file' & pid=\$!
        # The window once it is mapped, then a moment for it to paint.
        for _ in \$(seq 50); do
            id=\$(xwininfo -root -tree | awk '/\"Korvane v/ { print \$1; exit }')
            [ -n \"\$id\" ] && break
            sleep 0.2
        done
        sleep 1
        import -window \"\$id\" '$out'
        kill \$pid"
    rm -rf "$work"
    echo "$out"
}

if [ "${1:-}" = --all ]; then
    folder=$(realpath -m "${2:?$usage}")
    file=$(realpath "${3:-examples/sample.eng}")
    mkdir -p "$folder"
    for language in Français English Deutsch; do
        shoot "$folder/$language-designed.png" "$language" 1 0
        shoot "$folder/$language-screen.png" "$language" 1 1
        shoot "$folder/$language-scale2.png" "$language" 2 0
    done
else
    out=$(realpath -m "${1:?$usage}")
    file=$(realpath "${2:-examples/sample.eng}")
    shoot "$out" "${3:-}" "${SCALE:-1}" "${FILL:-0}"
fi
