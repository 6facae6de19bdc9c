#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the screenshots need: a virtual X server, a window manager for the
# window frames, the capture tools.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" xvfb x11-apps x11-utils imagemagick openbox xdotool
