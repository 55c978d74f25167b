#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks the installed program as a user
# of the desktop would meet it.
# Usage: install_test.sh BUILD_DIR PROBE VERSION CONFIG_TEST
#   PROBE        korvane-install-probe (copied into the installed bin folder)
#   CONFIG_TEST  tst_configurationfile, whose permission cases are run as an unprivileged
#                user when this runs as root
# Exit status 77 (skipped) when everything that could run passed but a tool was missing.
set -euo pipefail
build=$(realpath "$1")
probe=$2
version=$3
config_test=$4
source_dir=$(realpath "$(dirname "$0")/../..")

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
# The unprivileged user below must reach the installed tree.
chmod 755 "$tmp"
prefix=$tmp/prefix
share=$prefix/share
failures=0
skipped=()

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
skip() { echo "SKIPPED: $*"; skipped+=("$1"); }
# expect DESCRIPTION EXPECTED ACTUAL
expect() {
    if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

echo "== cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "cmake --install"; exit 1; }

echo "== installed files"
app_id=org.example.korvane
for f in bin/korvane bin/korvane-cli share/korvane/Configuration.txt \
    share/korvane/examples/sample.eng "share/applications/$app_id.desktop" \
    share/mime/packages/korvane.xml "share/metainfo/$app_id.metainfo.xml" \
    share/icons/hicolor/scalable/apps/korvane.svg; do
    if [ -f "$prefix/$f" ]; then pass "$f"; else fail "$f is missing"; fi
done
for f in bin/korvane bin/korvane-cli; do
    [ -x "$prefix/$f" ] || fail "$f is not executable"
done
cmp -s "$source_dir/data/Configuration.txt" "$share/korvane/Configuration.txt" ||
    fail "installed Configuration.txt differs from the shipped one"
cmp -s "$source_dir/examples/sample.eng" "$share/korvane/examples/sample.eng" ||
    fail "installed sample.eng differs from the shipped one"
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/korvane.png
    if [ ! -f "$png" ]; then
        fail "icon ${size}x${size} is missing"
        continue
    fi
    # Width and height of a PNG: big-endian words at bytes 16 and 20.
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    expect "icon ${size}x${size} dimensions" "${size}x${size}" \
        "$(((w1 << 24) + (w2 << 16) + (w3 << 8) + w4))x$(((h1 << 24) + (h2 << 16) + (h3 << 8) + h4))"
done

echo "== validators"
if command -v desktop-file-validate >/dev/null; then
    if out=$(desktop-file-validate "$share/applications/$app_id.desktop" 2>&1) && [ -z "$out" ]; then
        pass "desktop-file-validate"
    else
        fail "desktop-file-validate: $out"
    fi
else
    skip "desktop-file-validate not installed (Debian package desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    if out=$(appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" 2>&1); then
        pass "appstreamcli validate"
    else
        fail "appstreamcli validate: $out"
    fi
    # The tree as a whole: the metainfo's launchable and the desktop entry agree.
    if out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1); then
        pass "appstreamcli validate-tree"
    else
        fail "appstreamcli validate-tree: $out"
    fi
else
    skip "appstreamcli not installed (Debian package appstream)"
fi
if command -v update-mime-database >/dev/null; then
    # The installation refreshed the prefix's MIME database.
    grep -qx '50:application/x-korvane-eng:\*\.eng' "$share/mime/globs2" &&
        grep -qx '50:application/x-korvane-wag:\*\.wag' "$share/mime/globs2" &&
        pass "MIME database knows *.eng and *.wag" ||
        fail "MIME database of the prefix lacks the .eng or .wag glob"
else
    skip "update-mime-database not installed (Debian package shared-mime-info)"
fi

echo "== installed korvane-cli"
user=$tmp/user
mkdir -p "$user/config" "$user/data"
run_cli() {
    env -u XDG_CONFIG_DIRS HOME="$user" XDG_CONFIG_HOME="$user/config" \
        XDG_DATA_HOME="$user/data" "$prefix/bin/korvane-cli" "$@"
}
expect "korvane-cli --version" "korvane-cli $version" "$(run_cli --version)"
if run_cli dump "$share/korvane/examples/sample.eng" >"$tmp/dump.txt" 2>"$tmp/dump.err"; then
    grep -q '^Wagon (' "$tmp/dump.txt" && grep -q 'KV_Class66_Freight' "$tmp/dump.txt" &&
        pass "korvane-cli dump of the installed sample" ||
        fail "korvane-cli dump: unexpected output: $(head -3 "$tmp/dump.txt")"
else
    fail "korvane-cli dump failed: $(cat "$tmp/dump.err")"
fi
# Without a configuration of the user's own, the shared one defines the parameters.
if run_cli params "$share/korvane/examples/sample.eng" >"$tmp/params.txt" 2>"$tmp/params.err" &&
    [ ! -s "$tmp/params.err" ] && grep -q $'^Wagon type\tEngine$' "$tmp/params.txt"; then
    pass "korvane-cli params reads the shared configuration"
else
    fail "korvane-cli params: $(cat "$tmp/params.err") $(head -2 "$tmp/params.txt")"
fi

echo "== installed icon found by name"
# As a desktop looks it up: the hicolor theme, whose index.theme the system provides, over
# the prefix's data folder. The theme's index alone is copied, so that icons installed on
# this machine cannot answer for ours. Qt reads the data folders only on a real display.
index=/usr/share/icons/hicolor/index.theme
if [ ! -f "$index" ]; then
    skip "$index missing (Debian package hicolor-icon-theme): icon lookup not checked"
elif ! command -v xvfb-run >/dev/null; then
    skip "xvfb-run not installed (Debian package xvfb): icon lookup not checked"
else
    mkdir -p "$tmp/theme/icons/hicolor" && cp "$index" "$tmp/theme/icons/hicolor/"
    if XDG_DATA_DIRS="$share:$tmp/theme" XDG_DATA_HOME="$user/data" HOME="$user" \
        xvfb-run -a "$probe" icon korvane >"$tmp/icon.txt" 2>"$tmp/icon.err"; then
        expect "hicolor sizes of the icon korvane" "16x16 32x32 48x48 64x64 128x128 256x256" \
            "$(sort -n "$tmp/icon.txt" | tr '\n' ' ' | sed 's/ $//')"
    else
        fail "icon korvane not found in the hicolor theme: $(cat "$tmp/icon.err")"
    fi
fi

echo "== association written by the installed editor at start-up"
# The editor registers .eng for the user at every start; it is stopped once that is done.
QT_QPA_PLATFORM=offscreen HOME="$user" XDG_CONFIG_HOME="$user/config" \
    XDG_DATA_HOME="$user/data" "$prefix/bin/korvane" "$share/korvane/examples/sample.eng" \
    >"$tmp/editor.log" 2>&1 &
editor=$!
entry=$user/data/applications/Korvane.desktop
for _ in $(seq 1 300); do
    [ -f "$user/config/mimeapps.list" ] && break
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
kill "$editor" 2>/dev/null || true
wait "$editor" 2>/dev/null || true
if [ -f "$entry" ] && [ -f "$user/config/mimeapps.list" ]; then
    expect "association runs the installed editor" "Exec=\"$prefix/bin/korvane\" %f" \
        "$(grep '^Exec=' "$entry")"
    expect "association uses the installed icon's name" "Icon=korvane" "$(grep '^Icon=' "$entry")"
    # The user's package and the installed one describe the same type.
    expect "per-user MIME type matches the installed one" \
        '<mime-type type="application/x-korvane-eng">' \
        "$(grep -o '<mime-type type="[^"]*">' "$user"/data/mime/packages/*.xml)"
    grep -q '<mime-type type="application/x-korvane-eng">' "$share/mime/packages/korvane.xml" ||
        fail "installed MIME package lacks application/x-korvane-eng"
    grep -qx 'application/x-korvane-eng=Korvane.desktop;' "$user/config/mimeapps.list" &&
        pass "editor is the default for .eng" || fail "mimeapps.list: $(cat "$user/config/mimeapps.list")"
else
    fail "the installed editor wrote no association: $(cat "$tmp/editor.log")"
fi

echo "== configuration lookup and write-back with a read-only shared copy"
shared_config=$share/korvane/Configuration.txt
cp "$probe" "$prefix/bin/korvane-install-probe"
chmod -R a-w "$share/korvane"
home=$tmp/home
mkdir -p "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # Root may write anything: the rule is only seen by a user who may not.
    if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
        chown nobody "$home"
        as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    else
        skip "running as root without setpriv or the user nobody: write-back not checked"
        home=
    fi
fi
if [ -n "$home" ]; then
    user_config=$home/.config/Korvane/Configuration.txt
    probe_language() {
        "${as_user[@]}" env -u XDG_CONFIG_HOME -u XDG_CONFIG_DIRS HOME="$home" \
            XDG_RUNTIME_DIR= "$prefix/bin/korvane-install-probe" language "$@"
    }
    expect "first start reads the shared copy" "$shared_config"$'\tEnglish' "$(probe_language)"
    expect "a change goes to the user's copy" "$user_config"$'\tDeutsch' "$(probe_language Deutsch)"
    cmp -s "$source_dir/data/Configuration.txt" "$shared_config" &&
        pass "shared copy unchanged" || fail "the shared copy was changed"
    [ ! -e "$shared_config.bak" ] && pass "no backup beside the shared copy" ||
        fail "a backup was made beside the shared copy"
    cmp -s "$shared_config" "$user_config.bak" &&
        pass "the user's new copy has the shared one as its .bak" ||
        fail "the user's .bak is not the shared copy"
    expect "the choice survives a restart" "$user_config"$'\tDeutsch' "$(probe_language)"
    expect "a second change stays in the user's copy" "$user_config"$'\tEnglish' \
        "$(probe_language English)"
    grep -q 'Default ( Deutsch )' "$user_config.bak" &&
        pass "the user's .bak holds the previous choice" ||
        fail "the user's .bak does not hold the previous choice"

    if [ ${#as_user[@]} -gt 0 ]; then
        # The permission cases the unit test skips for root.
        mkdir "$tmp/unit" && cp "$config_test" "$tmp/unit/" && chmod -R a+rX "$tmp/unit"
        if "${as_user[@]}" env HOME="$home" XDG_RUNTIME_DIR= QT_QPA_PLATFORM=offscreen \
            "$tmp/unit/$(basename "$config_test")" isWritableInPlace >"$tmp/unit.log" 2>&1 &&
            ! grep -q '^SKIP' "$tmp/unit.log"; then
            pass "writable check as an unprivileged user"
        else
            fail "writable check as an unprivileged user: $(cat "$tmp/unit.log")"
        fi
    fi
fi

echo
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
if [ ${#skipped[@]} -gt 0 ]; then
    printf 'skipped: %s\n' "${skipped[@]}"
    exit 77
fi
echo "all checks passed"
