#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI step: the whole suite again, built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./test.sh --sanitize
