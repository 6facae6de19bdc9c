#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# under_xvfb.sh XVFB [--wm OPENBOX] COMMAND...: runs a widget test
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
# Each helper says it is ready through a FIFO of its own, opened for reading
# and writing so that the opening never blocks and the time limit holds
# even when the helper dies before it writes.
ready_fifo() {
    local fifo
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    echo "$fifo"
}
xvfb_fifo="$(ready_fifo)"
wm_fifo="$(ready_fifo)"
xvfb_pid=""
wm_pid=""
trap 'kill $wm_pid $xvfb_pid 2> /dev/null || true; rm -f "$xvfb_fifo" "$wm_fifo"' EXIT
exec 5<> "$xvfb_fifo"
"$XVFB" -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4> "$xvfb_fifo" > /dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 -u 5 display || {
    echo "ÉCHEC : le serveur X virtuel n'a pas démarré" >&2
    exit 1
}
if [[ -n "$WM" ]]; then
    # The test's first window must be framed: wait until the window manager
    # manages the screen (openbox runs its start-up command then), as a
    # loaded machine may take seconds to get there.
    exec 6<> "$wm_fifo"
    DISPLAY=":$display" "$WM" --startup "sh -c 'echo prêt > $wm_fifo'" > /dev/null 2>&1 &
    wm_pid=$!
    read -r -t 30 -u 6 _ || {
        echo "ÉCHEC : le gestionnaire de fenêtres n'a pas démarré" >&2
        exit 1
    }
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
