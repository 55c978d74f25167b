#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests of scripts/spdx.sh, the script that marks the sources with their licence.
# Usage: spdx_test.sh script SOURCE_DIR
#          runs the script on a small tree of its own and on a copy of SOURCE_DIR
#        spdx_test.sh tree SOURCE_DIR
#          scripts/spdx.sh --check on SOURCE_DIR itself: every source carries the line
set -euo pipefail
mode=$1
source_dir=$(realpath "$2")
spdx=$source_dir/scripts/spdx.sh

if [ "$mode" = tree ]; then
    exec "$spdx" --check "$source_dir"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
expectFile() { # NAME FILE EXPECTED-CONTENT (printf format)
    # shellcheck disable=SC2059
    if cmp -s "$2" <(printf "$3"); then
        pass "$1"
    else
        fail "$1: $(od -c "$2" | head -4)"
    fi
}

cpp='// SPDX-License-Identifier: GPL-3.0-or-later'
hash='# SPDX-License-Identifier: GPL-3.0-or-later'

echo "== a tree of every kind of file"
t=$tmp/small
mkdir -p "$t"/{src/text,app,tests/data,fuzz,bench,cmake,scripts,data,examples,build/src,.ci}
printf '#pragma once\n\nnamespace korvane {}\n' >"$t/src/text/Reader.h"
printf '#include "Reader.h"\n' >"$t/src/text/Reader.cpp"
printf 'int main() {}' >"$t/app/main.cpp" # no line break at the end
: >"$t/fuzz/Empty.h"
printf '%s\nint x;\n' "$cpp" >"$t/bench/Marked.cpp"
printf 'int y;\r\n' >"$t/tests/Windows.cpp"
printf 'add_subdirectory(src)\n' >"$t/CMakeLists.txt"
printf '%s\nproject(X)\n' "$hash" >"$t/app/CMakeLists.txt"
printf 'set(A 1)\n' >"$t/cmake/Packaging.cmake"
printf '#!/usr/bin/env bash\nset -e\n' >"$t/scripts/deps.sh"
printf '# sourced, no #! line\nx=1\n' >"$t/scripts/common.sh"
printf '#!/bin/sh -e\necho\n' >"$t/.ci/run"
printf '#!/bin/bash\n%s\necho\n' "$hash" >"$t/scripts/marked.sh"
printf '#!/usr/bin/python3\nprint()\n' >"$t/scripts/tool"
chmod 755 "$t/scripts/deps.sh" "$t/.ci/run" "$t/scripts/tool"
# Not ours to mark: other kinds of file, other folders, build output, another licence.
printf 'int z;\n' >"$t/examples/plugin.cpp"
printf 'int z;\n' >"$t/data/generated.h"
printf 'Wagon ( )\n' >"$t/tests/data/x.eng"
printf 'int z;\n' >"$t/build/src/moc.cpp"
printf '// SPDX-License-Identifier: MIT\nint w;\n' >"$t/src/text/Borrowed.h"
printf '// Notes first\n%s\nint v;\n' "$cpp" >"$t/src/text/Late.cpp"
cp -a "$t" "$tmp/small.orig"

expected_missing='.ci/run
CMakeLists.txt
app/main.cpp
cmake/Packaging.cmake
fuzz/Empty.h
scripts/common.sh
scripts/deps.sh
src/text/Reader.cpp
src/text/Reader.h
tests/Windows.cpp'
status=0
"$spdx" --check "$t" >"$tmp/check.out" 2>"$tmp/check.err" || status=$?
[ "$status" -eq 1 ] && pass "--check fails on unmarked files" || fail "--check exit status $status"
listed=$(grep '^  ' "$tmp/check.out" | sed 's/^  //')
[ "$listed" = "$expected_missing" ] && pass "--check lists exactly the unmarked files" ||
    fail "--check listed: $listed"
grep -q 'src/text/Borrowed.h: // SPDX-License-Identifier: MIT' "$tmp/check.err" &&
    grep -q 'src/text/Late.cpp' "$tmp/check.err" &&
    pass "--check reports the files marked otherwise" || fail "--check stderr: $(cat "$tmp/check.err")"
diff -r "$tmp/small.orig" "$t" >/dev/null && pass "--check changes nothing" ||
    fail "--check changed files"

status=0
"$spdx" "$t" >"$tmp/run.out" 2>"$tmp/run.err" || status=$?
[ "$status" -eq 1 ] && pass "marking exits 1 while files are marked otherwise" ||
    fail "marking exit status $status"
grep -qx 'spdx.sh: 10 file(s) marked' "$tmp/run.out" && pass "marking counts its files" ||
    fail "marking said: $(cat "$tmp/run.out")"
expectFile "header: line first, #pragma once after" "$t/src/text/Reader.h" \
    "$cpp\n#pragma once\n\nnamespace korvane {}\n"
expectFile "source" "$t/src/text/Reader.cpp" "$cpp\n#include \"Reader.h\"\n"
expectFile "a last line without its break stays so" "$t/app/main.cpp" "$cpp\nint main() {}"
expectFile "empty file" "$t/fuzz/Empty.h" "$cpp\n"
expectFile "CRLF file keeps CRLF" "$t/tests/Windows.cpp" "$cpp\r\nint y;\r\n"
expectFile "CMakeLists.txt" "$t/CMakeLists.txt" "$hash\nadd_subdirectory(src)\n"
expectFile ".cmake file" "$t/cmake/Packaging.cmake" "$hash\nset(A 1)\n"
expectFile "script: #! line stays first" "$t/scripts/deps.sh" "#!/usr/bin/env bash\n$hash\nset -e\n"
expectFile "script without #! line" "$t/scripts/common.sh" "$hash\n# sourced, no #! line\nx=1\n"
expectFile "script known by its #! line" "$t/.ci/run" "#!/bin/sh -e\n$hash\necho\n"
for f in bench/Marked.cpp app/CMakeLists.txt scripts/marked.sh scripts/tool examples/plugin.cpp \
    data/generated.h tests/data/x.eng build/src/moc.cpp src/text/Borrowed.h src/text/Late.cpp; do
    cmp -s "$tmp/small.orig/$f" "$t/$f" && pass "untouched: $f" || fail "changed: $f"
done
for f in scripts/deps.sh .ci/run; do
    [ "$(stat -c %a "$t/$f")" = 755 ] && pass "$f stays executable" ||
        fail "$f mode $(stat -c %a "$t/$f")"
done

cp -a "$t" "$tmp/small.once"
"$spdx" "$t" >"$tmp/again.out" 2>/dev/null || true
diff -r "$tmp/small.once" "$t" >/dev/null && pass "a second run changes nothing" ||
    fail "a second run changed: $(diff -rq "$tmp/small.once" "$t")"
rm "$t/src/text/Borrowed.h" "$t/src/text/Late.cpp"
"$spdx" --check "$t" >"$tmp/check2.out" 2>&1 && pass "--check passes once marked" ||
    fail "--check after marking: $(cat "$tmp/check2.out")"

status=0
"$spdx" --frobnicate "$t" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] && pass "unknown option: usage error" || fail "unknown option exit $status"

echo "== a copy of the sources"
# The files git knows (build folders left out), or all of them outside a work tree.
copy=$tmp/tree
mkdir "$copy"
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -C "$copy" -xf -
else
    tar -C "$source_dir" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . |
        tar -C "$copy" -xf -
fi
cp -a "$copy" "$tmp/tree.orig"
"$spdx" "$copy" >"$tmp/tree.out" 2>&1 && pass "the sources are marked" ||
    fail "marking the sources: $(cat "$tmp/tree.out")"
"$spdx" --check "$copy" >"$tmp/tree.check" 2>&1 && pass "--check passes on the marked sources" ||
    fail "--check on the marked sources: $(cat "$tmp/tree.check")"
# Every change is one added line, the SPDX line, first or after the #! line.
marked=0
while IFS= read -r f; do
    rel=${f#"$copy"/}
    orig=$tmp/tree.orig/$rel
    if cmp -s "$orig" "$f"; then
        continue
    fi
    marked=$((marked + 1))
    first=$(head -n1 "$orig")
    if [[ $first == '#!'* ]]; then
        want=$( (head -n1 "$orig" && echo "$hash" && tail -n +2 "$orig") | od -c)
    elif [[ $rel == *.cpp || $rel == *.h ]]; then
        want=$( (echo "$cpp" && cat "$orig") | od -c)
    else
        want=$( (echo "$hash" && cat "$orig") | od -c)
    fi
    [ "$want" = "$(od -c <"$f")" ] || fail "$rel: not just the SPDX line added"
done < <(find "$copy" -type f)
[ "$marked" -gt 0 ] && pass "$marked files of the sources changed by one line each" ||
    pass "the sources were all marked already"
for kind in 'src/*.cpp' 'src/*.h' 'tests/*.cpp' '*CMakeLists.txt' '*.cmake' 'scripts/*.sh'; do
    n=$(cd "$copy" && find . -path "./$kind" -type f | wc -l)
    unmarked=$(cd "$copy" && find . -path "./$kind" -type f -exec grep -L 'SPDX-License-Identifier: GPL-3.0-or-later' {} + | head -3)
    [ "$n" -gt 0 ] && [ -z "$unmarked" ] && pass "every $kind marked ($n)" ||
        fail "$kind: $n files, unmarked: $unmarked"
done
cp -a "$copy" "$tmp/tree.once"
"$spdx" "$copy" >/dev/null 2>&1 || true
diff -r "$tmp/tree.once" "$copy" >/dev/null && pass "a second run on the sources changes nothing" ||
    fail "a second run on the sources changed: $(diff -rq "$tmp/tree.once" "$copy" | head -3)"
bad=
for f in "$copy"/run.sh "$copy"/test.sh "$copy"/scripts/*.sh "$copy"/tests/*/*.sh; do
    bash -n "$f" 2>/dev/null || bad="$bad $f"
done
[ -z "$bad" ] && pass "marked scripts still parse" || fail "scripts no longer parse:$bad"


echo
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
