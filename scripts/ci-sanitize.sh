#!/usr/bin/env bash
# CI step: the whole suite again, built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./test.sh --sanitize
