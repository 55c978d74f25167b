#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as the README says (cpack -G DEB) and checks its control data
# and contents, its copyright and changelog, lintian's verdict on it, then runs the packaged
# korvane-cli from the unpacked tree.
# Usage: deb_test.sh BUILD_DIR VERSION
# Exit status 77 (skipped) when a packaging tool is missing, or when everything else passed
# but lintian is not installed.
set -euo pipefail
build=$(realpath "$1")
version=$2

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool not installed (Debian packages cmake, dpkg, dpkg-dev, file)"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
skipped=
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$tmp/out/korvane_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp/out"; echo "FAIL: $deb was not made"; exit 1; }
pass "cpack made $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvane ] && pass "Package: korvane" || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] && pass "Version: $version" || fail "Version: $(field Version)"
depends=$(field Depends)
# The libraries the programs link, and the platform plugin the window needs to open.
deps=(libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6concurrent6
    qt6-qpa-plugins)
# korvane-cli's allocator, unless it was built without it.
if objdump -p "$build/app/korvane-cli/korvane-cli" | grep -q 'NEEDED.*libmimalloc'; then
    deps+=(libmimalloc2.0)
fi
for dep in "${deps[@]}"; do
    if [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]]; then
        pass "depends on $dep"
    else
        fail "Depends lacks $dep: $depends"
    fi
done
[[ "$(field Recommends)" == *shared-mime-info* ]] && pass "recommends shared-mime-info" ||
    fail "Recommends: $(field Recommends)"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/contents.txt"
for f in ./usr/bin/korvane ./usr/bin/korvane-cli ./usr/share/korvane/Configuration.txt \
    ./usr/share/korvane/examples/sample.eng ./usr/share/applications/org.example.korvane.desktop \
    ./usr/share/metainfo/org.example.korvane.metainfo.xml ./usr/share/mime/packages/korvane.xml \
    ./usr/share/icons/hicolor/scalable/apps/korvane.svg \
    ./usr/share/icons/hicolor/48x48/apps/korvane.png ./usr/share/doc/korvane/copyright \
    ./usr/share/doc/korvane/changelog.gz; do
    grep -qxF "$f" "$tmp/contents.txt" && pass "contains $f" || fail "lacks $f"
done
# Caches belong to the system and are rebuilt by the package manager's triggers.
if grep -E 'mime\.cache|mimeinfo\.cache|icon-theme\.cache|/mime/globs|probe|tst_' "$tmp/contents.txt"; then
    fail "the package holds caches or test programs"
else
    pass "no caches or test programs"
fi

dpkg-deb -x "$deb" "$tmp/root"
doc=$tmp/root/usr/share/doc/korvane

echo "== copyright and changelog"
copyright=$doc/copyright
if [ -f "$copyright" ]; then
    [ "$(head -n1 "$copyright")" = \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] &&
        pass "copyright in the machine-readable format" || fail "copyright: $(head -n1 "$copyright")"
    # The one Files paragraph and the licence it names, which must be given in full.
    [ "$(grep -c '^License: GPL-3+$' "$copyright")" = 2 ] &&
        grep -q '^Files: \*$' "$copyright" &&
        grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" &&
        pass "everything under GPL-3+, pointing at Debian's copy of the licence" ||
        fail "copyright does not put every file under GPL-3+"
fi
changelog=$doc/changelog.gz
if [ -f "$changelog" ]; then
    # gzip -9n: no file name or time stamp in the header (bytes 3, 4-7), best compression (8).
    read -r flags t1 t2 t3 t4 xfl < <(od -An -tu1 -j3 -N6 "$changelog")
    [ "$flags" = 0 ] && [ "$((t1 + t2 + t3 + t4))" = 0 ] && [ "$xfl" = 2 ] &&
        pass "changelog.gz made with gzip -9n" ||
        fail "changelog.gz header: flags $flags, time $t1 $t2 $t3 $t4, extra flags $xfl"
    zcat "$changelog" >"$tmp/changelog"
    if command -v dpkg-parsechangelog >/dev/null &&
        dpkg-parsechangelog -l "$tmp/changelog" -S Version >"$tmp/changelog.version" 2>"$tmp/changelog.err"; then
        [ "$(cat "$tmp/changelog.version")" = "$version" ] &&
            pass "changelog's latest entry is version $version" ||
            fail "changelog's latest entry: $(cat "$tmp/changelog.version")"
        [ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Source)" = korvane ] &&
            pass "changelog names the package" || fail "changelog names another package"
    else
        fail "dpkg-parsechangelog cannot read the changelog: $(cat "$tmp/changelog.err" 2>/dev/null)"
    fi
fi

echo "== lintian"
if command -v lintian >/dev/null; then
    # Errors fail; warnings and the rest are shown (the README lists those left and why).
    status=0
    lintian --fail-on error --tag-display-limit 0 --display-info "$deb" >"$tmp/lintian.txt" 2>&1 ||
        status=$?
    cat "$tmp/lintian.txt"
    # Exit status 2: tags at the --fail-on level were found; 1: lintian itself failed.
    case $status in
    0) pass "lintian: no errors" ;;
    2) fail "lintian errors: $(grep -c '^E: ' "$tmp/lintian.txt")" ;;
    *) fail "lintian could not check the package (exit $status)" ;;
    esac
else
    echo "SKIPPED: lintian not installed (Debian package lintian)"
    skipped=lintian
fi

echo "== packaged korvane-cli"
# The unpacked tree finds its shared configuration next to its bin folder.
user=$tmp/user
mkdir -p "$user"
cli() { env -u XDG_CONFIG_DIRS HOME="$user" XDG_CONFIG_HOME="$user/config" "$tmp/root/usr/bin/korvane-cli" "$@"; }
[ "$(cli --version)" = "korvane-cli $version" ] && pass "packaged korvane-cli --version" ||
    fail "packaged korvane-cli --version: $(cli --version)"
if cli params "$tmp/root/usr/share/korvane/examples/sample.eng" >"$tmp/params.txt" 2>"$tmp/params.err" &&
    [ ! -s "$tmp/params.err" ] && grep -q $'^Wagon type\tEngine$' "$tmp/params.txt"; then
    pass "packaged korvane-cli reads the packaged configuration"
else
    fail "packaged korvane-cli params: $(cat "$tmp/params.err")"
fi

echo
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
if [ -n "$skipped" ]; then
    echo "skipped: $skipped"
    exit 77
fi
echo "all checks passed"
