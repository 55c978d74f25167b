#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing on this machine, and only those.
# Usage: scripts/deps.sh [build|test|bench|fuzz]
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libmimalloc-dev)
if [ "${1:-build}" = test ]; then
    packages+=(xvfb xauth xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl
        libglib2.0-bin python3-aiosmtpd appstream hicolor-icon-theme dpkg-dev file lintian)
fi
if [ "${1:-build}" = bench ]; then
    packages+=(libbenchmark-dev time)
fi
if [ "${1:-build}" = fuzz ]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
