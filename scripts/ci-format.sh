#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI step: every C++ source of the repository is laid out as
# `clang-format -i` with the repository's .clang-format lays it out. Fails
# on the first deviation and names the files; `clang-format -i FILE...`
# puts them right.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/format-deps.sh

mapfile -t sources < <(git ls-files '*.h' '*.cpp')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "Mise en forme : lancer clang-format -i sur les fichiers ci-dessus." >&2
    exit 1
fi
echo "Mise en forme : les ${#sources[@]} sources suivent .clang-format."
