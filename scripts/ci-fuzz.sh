#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI step: each fuzz target on its seed corpus for a fixed number of runs
# from a fixed seed, so that a tree passes or fails the same way every time,
# and for at most KVT_FUZZ_SECONDS (30 s unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
KVT_FUZZ_SEED="${KVT_FUZZ_SEED:-1}" exec ./scripts/fuzz.sh "${KVT_FUZZ_SECONDS:-30}"
