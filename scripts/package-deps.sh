#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cpack -G DEB` needs beside the build's own packages: dpkg-shlibdeps
# (dpkg-dev), which computes the package's dependencies, and file, with
# which CPack finds the programs among the installed files; and lintian,
# with which CI checks the package against Debian's policy.
set -euo pipefail

exec "$(dirname "$0")/install-packages.sh" dpkg-dev file lintian
