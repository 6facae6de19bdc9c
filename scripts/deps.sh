#!/usr/bin/env bash
# The Debian packages that the build and the tests need.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" \
    g++ cmake ninja-build pkg-config \
    qt6-base-dev qt6-translations-l10n \
    libgtest-dev libgmock-dev libgmp-dev libmd-dev libbenchmark-dev \
    fonts-liberation poppler-utils
