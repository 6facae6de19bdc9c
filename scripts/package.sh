#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of KVT 50 with CPack: installs what is missing,
# builds the build folder (build/, or the folder given as the first
# argument) and makes kvt50_VERSION_ARCH.deb in it. The last line printed is
# the package's path; install it with `apt install ./kvt50_….deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
./scripts/deps.sh
./scripts/package-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
rm -f kvt50_*.deb
if ! cpack -G DEB > cpack.log 2>&1; then
    cat cpack.log >&2
    exit 1
fi
realpath kvt50_*.deb
