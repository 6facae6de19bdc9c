#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The references that the quadratic sieves' benchmarks time beside our
# engines (PARI/GP's factorint, FLINT's quadratic sieve). Benchmarks only:
# neither the build nor the tests need them; bench_sieves leaves FLINT out
# when it is not installed.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" pari-gp libflint-dev
