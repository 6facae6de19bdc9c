#!/usr/bin/env bash
# CI step: each fuzz target for a bounded time (KVT_FUZZ_SECONDS, 20 s
# unless set), on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/fuzz.sh "${KVT_FUZZ_SECONDS:-20}"
