#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots/ from the real program in a
# virtual X display: the main window with a report, the entry dialog and
# the about box. Needs a built program (build/bin/KVT, or the folder given
# as the first argument) and scripts/screenshot-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN_DIR="${1:-build/bin}"
OUT_DIR="docs/screenshots"
mkdir -p "$OUT_DIR"
./scripts/screenshot-deps.sh

DISPLAY_NUMBER=97
export DISPLAY=":$DISPLAY_NUMBER"
unset QT_QPA_PLATFORM
Xvfb "$DISPLAY" -screen 0 800x600x24 -nolisten tcp > /dev/null 2>&1 &
XVFB_PID=$!
WM_PID=""
KVT_PID=""
cleanup() {
    [[ -n "$KVT_PID" ]] && kill "$KVT_PID" 2> /dev/null || true
    [[ -n "$WM_PID" ]] && kill "$WM_PID" 2> /dev/null || true
    kill "$XVFB_PID" 2> /dev/null || true
}
trap cleanup EXIT
sleep 1
openbox > /dev/null 2>&1 &
WM_PID=$!
sleep 1

# The log file of this run goes to a scratch copy of the program's folder.
WORK="$(mktemp -d)"
cp "$BIN_DIR"/KVT "$WORK"/
cp "$BIN_DIR"/KVT.* "$WORK"/ 2> /dev/null || true
(cd "$WORK" && exec ./KVT) &
KVT_PID=$!
sleep 2

key() { xdotool key --delay 80 "$@"; sleep 0.6; }
# The frame of the active window, decorations included.
shoot() {
    local name="$1" id x y w h
    id="$(xdotool getactivewindow)"
    eval "$(xwininfo -id "$id" -frame | awk '
        /Absolute upper-left X/ {print "x=" $4}
        /Absolute upper-left Y/ {print "y=" $4}
        /Width:/ {print "w=" $2}
        /Height:/ {print "h=" $2}')"
    # xwininfo -frame gives the client; widen to the window manager frame.
    local fx fy
    eval "$(xwininfo -id "$id" -frame | awk '/Relative upper-left X/ {print "fx=" $4} /Relative upper-left Y/ {print "fy=" $4}')"
    import -window root -crop "$((w + 2 * fx))x$((h + fy + fx))+$((x - fx))+$((y - fy))" +repage "$OUT_DIR/$name"
    echo "$OUT_DIR/$name"
}

# N = 1 000 000 016 000 000 063, described, then factored by the rho method.
key ctrl+F2
xdotool type --delay 40 "1000000016000000063"
key Return
key F5
key F10
sleep 1
key Return            # start the rho method
sleep 3
key Return            # acknowledge its result
sleep 1
shoot main-window.png

key ctrl+F2
shoot entry-dialog.png
key Escape

key alt+a
key a
shoot about-box.png
key Return
