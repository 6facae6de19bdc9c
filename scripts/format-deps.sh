#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's clang-format, which keeps the C++ sources in the layout of the
# repository's .clang-format (scripts/ci-format.sh checks it).
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" clang-format
