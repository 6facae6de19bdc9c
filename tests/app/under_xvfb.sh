#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# under_xvfb.sh XVFB [--wm WINDOW_MANAGER] COMMAND...: runs a widget test
# program on a virtual X server of its own (the first free display), with
# Qt's X platform, so that what only X has (the primary selection, the
# window manager's frames) is tested too.
set -euo pipefail
XVFB="$1"
shift
WM=""
if [[ "${1:-}" == "--wm" ]]; then
    WM="$2"
    shift 2
fi
fifo="$(mktemp -u)"
mkfifo "$fifo"
"$XVFB" -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4> "$fifo" > /dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
trap 'kill $wm_pid "$xvfb_pid" 2> /dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 display < "$fifo" || {
    echo "ÉCHEC : le serveur X virtuel n'a pas démarré" >&2
    exit 1
}
if [[ -n "$WM" ]]; then
    # The test waits for the frames of its windows, so the window manager
    # needs no more than to be started first.
    DISPLAY=":$display" "$WM" > /dev/null 2>&1 &
    wm_pid=$!
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
