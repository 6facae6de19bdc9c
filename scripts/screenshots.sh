#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots of docs/screenshots/ from the real program in a
# virtual X display with a window manager, driven from the keyboard: the
# main window with a report, the entry dialog, the about box, the method
# windows ready, at the end and after a failure, the complete
# factorisation's window and its report, the help window opened
# from a method window, and Qt's own file, print, printer properties and
# message dialogs. The pictures taken in the middle of a computation come
# from build/tests/qs_form_screenshots. Needs a built program
# (build/bin/KVT, or the folder given as the first argument) and
# scripts/screenshot-deps.sh.
# KVT_DISPLAY chooses the display number (97 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN_DIR="${1:-build/bin}"
OUT_DIR="docs/screenshots"
mkdir -p "$OUT_DIR"
./scripts/screenshot-deps.sh

DISPLAY_NUMBER="${KVT_DISPLAY:-97}"
export DISPLAY=":$DISPLAY_NUMBER"
unset QT_QPA_PLATFORM
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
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

# The log file of this run goes to a scratch copy of the program's folder,
# and the windows' sizes to a scratch configuration folder: the pictures
# show the windows as a first start does.
WORK="$(mktemp -d)"
export XDG_CONFIG_HOME="$WORK/config"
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

screen() { import -window root "$OUT_DIR/$1"; echo "$OUT_DIR/$1"; }
newn() {
    key ctrl+F2
    key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
    sleep 0.4
}

# The entry dialog, N = 1 000 000 016 000 000 063 typed.
newn 1000000016000000063
shoot entry-dialog.png
key Return
key F5

# The rho method: ready, the help asked for with F1, the end.
key F10
sleep 0.5
shoot rho-ready.png
key F1
sleep 1
screen help.png
key Escape
key Return            # start
sleep 2
shoot rho-end.png
key Return            # acknowledge
sleep 1
shoot main-window.png

# A product of two 16-digit primes is beyond the bound 1024.
newn 3000000000000148000000000001369
key Return
key F10
sleep 0.5
key Return
sleep 3
shoot rho-failure.png
key Return

# The quadratic sieve on 40 digits: ready, the end.
newn 3000000000000000015830000000000000002703
key Return
key F11
sleep 0.5
shoot qs-ready.png
key Return
sleep 5
shoot qs-end.png
key Return
sleep 1

# The multiple-polynomial sieve on a 50-digit product of two 25-digit
# primes: ready, the end.
newn 15282505849019351228249869997318804192847104374273
key Return
key F12
sleep 0.5
shoot siqs-ready.png
key Return
sleep 4
shoot siqs-end.png
key Return
sleep 1

# The complete factorisation of a 50-digit number of five prime factors,
# from F9: ready, the end, the report's end in the main window.
newn 30000057213070404854594141029519871386761190015561
key Return
key F9
sleep 0.5
shoot complete-ready.png
key Return
sleep 4
shoot complete-end.png
key Return
sleep 1
shoot complete-report.png

# Qt's own dialogs, in French: saving N, loading it, printing, a message.
key F3
sleep 1
xdotool type --delay 30 "N.Amv"
shoot save-dialog.png
key Return
sleep 0.5
key F2
sleep 1
shoot open-dialog.png
key Escape
key ctrl+i
sleep 1.5
shoot print-warning.png   # no printer in the virtual display
key Return
sleep 1.5
key alt+o                 # the options: no page range, no selection
sleep 1
shoot print-dialog.png
key alt+r                 # the properties of the printer, here the PDF file
sleep 1
shoot print-properties.png
key Escape
key Escape
sleep 0.5
key alt+e r
sleep 0.5
shoot message-box.png
key Return

key alt+a
key a
shoot about-box.png
key Return

# The computing states, pictured from inside the windows.
"$(dirname "$BIN_DIR")"/tests/qs_form_screenshots "$OUT_DIR"
