#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build
if [[ -x build/bin/KVT ]]; then
    exec build/bin/KVT "$@"
fi
echo "Tout est construit, mais le programme KVT 50 lui-même n'existe pas encore."
