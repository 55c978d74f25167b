#!/usr/bin/env bash
# Builds the Debian package as the README says (cpack -G DEB) and checks its control data
# and contents, then runs the packaged korvane-cli from the unpacked tree.
# Usage: deb_test.sh BUILD_DIR VERSION
# Exit status 77 (skipped) when a packaging tool is missing.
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
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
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
    ./usr/share/icons/hicolor/48x48/apps/korvane.png; do
    grep -qxF "$f" "$tmp/contents.txt" && pass "contains $f" || fail "lacks $f"
done
# Caches belong to the system and are rebuilt by the package manager's triggers.
if grep -E 'mime\.cache|mimeinfo\.cache|icon-theme\.cache|/mime/globs|probe|tst_' "$tmp/contents.txt"; then
    fail "the package holds caches or test programs"
else
    pass "no caches or test programs"
fi

# The unpacked tree finds its shared configuration next to its bin folder.
dpkg-deb -x "$deb" "$tmp/root"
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
echo "all checks passed"
