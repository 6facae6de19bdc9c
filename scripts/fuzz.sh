#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/fuzz.sh [SECONDS] [TARGET...]: builds the fuzz targets of fuzz/
# with Clang in build-fuzz/ and runs each for SECONDS (300 unless given)
# on its seed corpus, fuzz/corpus/TARGET, and on what earlier runs found,
# build-fuzz/corpus/TARGET. Stops at the first crash, hang, leak or wrong
# answer and leaves the input that shows it in build-fuzz/findings/; run
# the target on that file alone to see the report again. Without TARGET,
# every target in turn: decimal, nfile, report, kvtbatch. KVT_FUZZ_SEED
# makes the runs repeatable (see fixed_runs).
set -euo pipefail
cd "$(dirname "$0")/.."

EACH="${1:-300}"
shift || true
TARGETS=("$@")
if ((${#TARGETS[@]} == 0)); then
    TARGETS=(decimal nfile report kvtbatch)
fi

# The longest input worth trying: the N file reader reads at most 92
# bytes, the report's recipe about 70, the decimal target stretches its
# texts itself.
max_len() {
    case "$1" in
        decimal) echo 512 ;;
        nfile) echo 128 ;;
        report) echo 96 ;;
        kvtbatch) echo 512 ;;
        *)
            echo "Cible inconnue : $1" >&2
            exit 2
            ;;
    esac
}
for target in "${TARGETS[@]}"; do
    max_len "$target" > /dev/null
done

# With KVT_FUZZ_SEED set, each target makes a fixed number of runs from
# that seed, so that the same tree always tries the same inputs (SECONDS
# still caps the time): CI is repeatable, and a longer search by hand
# leaves the seed unset.
fixed_runs() {
    case "$1" in
        decimal) echo 4000 ;;
        nfile) echo 100000 ;;
        report) echo 3000 ;;
        kvtbatch) echo 10000 ;;
    esac
}

./scripts/deps.sh
./scripts/clang-deps.sh
source scripts/sanitizer-env.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Sanitize \
    -DKVT_BUILD_FUZZ=ON -DKVT_BUILD_TESTS=OFF -DKVT_BUILD_BENCH=OFF > /dev/null
cmake --build build-fuzz --target kvt_fuzz

mkdir -p build-fuzz/findings
for target in "${TARGETS[@]}"; do
    REPEATABLE=()
    if [[ -n "${KVT_FUZZ_SEED:-}" ]]; then
        REPEATABLE=(-seed="$KVT_FUZZ_SEED" -runs="$(fixed_runs "$target")")
    fi
    corpus="build-fuzz/corpus/$target"
    log="build-fuzz/$target.log"
    mkdir -p "$corpus"
    echo "fuzz_$target : $EACH s"
    if ! "build-fuzz/fuzz/fuzz_$target" "${REPEATABLE[@]}" -max_total_time="$EACH" -timeout=10 \
        -rss_limit_mb=2048 \
        -max_len="$(max_len "$target")" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target-" "$corpus" "fuzz/corpus/$target" \
        > "$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$target a trouvé un défaut ; l'entrée qui le montre est dans build-fuzz/findings/." >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  /"
done
echo "Aucun défaut trouvé par ${TARGETS[*]}."
