#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Clang with its sanitizer and libFuzzer runtimes, and the symbolizer that
# puts file names and lines in their reports: the sanitized build
# (./test.sh --sanitize) and the fuzz targets (scripts/fuzz.sh) need them.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" clang libclang-rt-14-dev llvm
