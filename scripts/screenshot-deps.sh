#!/usr/bin/env bash
# Installs what the screenshots need (a virtual X server, a window manager
# for the window frames, the capture tools), only when something is missing.
set -euo pipefail

PACKAGES=(xvfb x11-apps x11-utils imagemagick openbox xdotool)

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
