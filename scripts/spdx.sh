#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Marks every source file of Korvane with its licence, as an SPDX line at its top:
#   // SPDX-License-Identifier: GPL-3.0-or-later
# first in every .cpp and .h under src/ app/ tests/ fuzz/ bench/, and
#   # SPDX-License-Identifier: GPL-3.0-or-later
# first (after the #! line, when there is one) in every CMakeLists.txt, .cmake file and
# shell script of the tree. Running it again changes nothing.
#
# Usage: scripts/spdx.sh [--check] [DIR]
#   DIR      the top of the source tree (default: the one this script belongs to)
#   --check  changes nothing; lists the files without the line and exits 1 if there are any
#
# Files that git ignores (build folders) are left out; outside a git work tree, folders
# named build* and out are. A file that carries an SPDX line in another place or with
# another licence is never changed: it is listed, and the exit status is 1.
set -euo pipefail

readonly identifier="SPDX-License-Identifier: GPL-3.0-or-later"
# How far down an existing SPDX line is looked for.
readonly headLines=5

check=false
root=
for arg in "$@"; do
    case $arg in
    --check) check=true ;;
    -h | --help)
        sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
        exit 0
        ;;
    -*)
        echo "spdx.sh: unknown option $arg" >&2
        echo "usage: scripts/spdx.sh [--check] [DIR]" >&2
        exit 2
        ;;
    *)
        [ -z "$root" ] || {
            echo "usage: scripts/spdx.sh [--check] [DIR]" >&2
            exit 2
        }
        root=$arg
        ;;
    esac
done
root=${root:-$(dirname "$0")/..}
cd "$root"

# Every file of the tree, relative to its top, one a line.
listFiles() {
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
        git ls-files --cached --others --exclude-standard
    else
        find . -type d \( -name .git -o -name 'build*' -o -name out \) -prune -o -type f -print |
            sed 's|^\./||'
    fi
}

# The comment marker a file takes, or nothing when the file is not one this script marks.
commentOf() {
    local file=$1 first
    case $file in
    src/*.cpp | src/*.h | app/*.cpp | app/*.h | tests/*.cpp | tests/*.h | fuzz/*.cpp | \
        fuzz/*.h | bench/*.cpp | bench/*.h)
        echo "//"
        return
        ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh)
        echo "#"
        return
        ;;
    esac
    # A shell script without the .sh suffix, known by its #! line.
    IFS= read -r first <"$file" || true
    if [[ ${first%$'\r'} =~ ^#!.*[/[:space:]](ba|da|k|z)?sh([[:space:]].*)?$ ]]; then
        echo "#"
    fi
}

missing=()
foreign=()
changed=0
while IFS= read -r file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    comment=$(commentOf "$file")
    [ -n "$comment" ] || continue

    line1= line2=
    { IFS= read -r line1 || true; IFS= read -r line2 || true; } <"$file"
    cr=
    [[ $line1 == *$'\r' ]] && cr=$'\r'
    shebang=false
    [ "$comment" = "#" ] && [[ $line1 == '#!'* ]] && shebang=true
    place=$line1
    $shebang && place=$line2

    if [ "${place%$'\r'}" = "$comment $identifier" ]; then
        continue
    fi
    other=$(head -n "$headLines" "$file" | grep -m1 -E "^(//|#|/\*) *SPDX-License-Identifier:" |
        tr -d '\r') || true
    if [ -n "$other" ]; then
        foreign+=("$file: $other")
        continue
    fi
    if $check; then
        missing+=("$file")
        continue
    fi
    if $shebang; then
        sed -i "1a\\$comment $identifier$cr" "$file"
    elif [ -s "$file" ]; then
        sed -i "1i\\$comment $identifier$cr" "$file"
    else
        printf '%s\n' "$comment $identifier" >"$file"
    fi
    changed=$((changed + 1))
done < <(listFiles | LC_ALL=C sort)

status=0
if [ ${#foreign[@]} -gt 0 ]; then
    echo "Left alone, an SPDX line elsewhere or for another licence:" >&2
    printf '  %s\n' "${foreign[@]}" >&2
    status=1
fi
if $check; then
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Files without the line \"$identifier\" (scripts/spdx.sh adds it):"
        printf '  %s\n' "${missing[@]}"
        status=1
    fi
else
    echo "spdx.sh: $changed file(s) marked"
fi
exit $status
