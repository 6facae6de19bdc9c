#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# under_xvfb.sh XVFB COMMAND...: runs a widget test program on a virtual X
# server of its own (the first free display), with Qt's X platform, so that
# what only X has (the primary selection) is tested too.
set -euo pipefail
XVFB="$1"
shift
fifo="$(mktemp -u)"
mkfifo "$fifo"
"$XVFB" -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4> "$fifo" > /dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 display < "$fifo" || {
    echo "ÉCHEC : le serveur X virtuel n'a pas démarré" >&2
    exit 1
}
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
