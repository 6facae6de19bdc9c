#!/usr/bin/env bash
# Installs the reference that the quadratic sieve benchmark times beside our
# engine (PARI/GP's factorint), only when it is missing. Benchmarks only:
# neither the build nor the tests need it.
set -euo pipefail

PACKAGES=(pari-gp)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installation des paquets manquants : ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
