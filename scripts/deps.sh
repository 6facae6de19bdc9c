#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages that the build and the tests need: rsvg-convert
# (librsvg2-bin) renders the program's icon; the validators of the desktop
# entry, the AppStream metadata and the manual page check the installed
# program.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" \
    g++ cmake ninja-build pkg-config \
    qt6-base-dev qt6-translations-l10n \
    libgtest-dev libgmock-dev libgmp-dev libmd-dev libbenchmark-dev \
    fonts-liberation poppler-utils \
    librsvg2-bin desktop-file-utils appstream groff-base
