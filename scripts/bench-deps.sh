#!/usr/bin/env bash
# The reference that the quadratic sieve benchmark times beside our engine
# (PARI/GP's factorint). Benchmarks only: neither the build nor the tests
# need it.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" pari-gp
