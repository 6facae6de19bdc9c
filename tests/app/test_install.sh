#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# test_install.sh BUILD_DIR APP_ID VERSION SOURCE_DIR: installs the build into a
# scratch DESTDIR under the prefix /usr and checks what a user of the
# installed program gets: the files in their places, kvt-batch and KVT run
# from there and find their help, and the desktop entry, the AppStream
# metadata and the manual page pass their validators. The machine's own
# system is left untouched.
set -euo pipefail
BUILD_DIR="$1"
APP_ID="$2"
VERSION="$3"
SOURCE_DIR="$4"

ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
ROOT="$(realpath "$ROOT")"
USR="$ROOT/usr"
export HOME="$ROOT/home" XDG_DATA_HOME="$ROOT/home/data" XDG_CONFIG_HOME="$ROOT/home/config"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"

failures=0
fail() {
    echo "ÉCHEC : $*" >&2
    failures=$((failures + 1))
}
need() {
    command -v "$1" > /dev/null || {
        echo "ÉCHEC : $1 manque (scripts/deps.sh l'installe)" >&2
        exit 1
    }
}
need desktop-file-validate
need appstreamcli
need groff

DESTDIR="$ROOT" cmake --install "$BUILD_DIR" --prefix /usr > /dev/null

# The files, each in its place.
for file in bin/KVT bin/kvt-batch share/kvt50/KVT.html \
    "share/applications/$APP_ID.desktop" "share/metainfo/$APP_ID.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$APP_ID.svg" share/man/man1/kvt-batch.1.gz \
    share/man/man1/KVT.1.gz share/doc/kvt50/copyright share/doc/kvt50/changelog.gz; do
    [[ -f "$USR/$file" ]] || fail "$file n'est pas installé"
done
for size in 16 22 24 32 48 64 128 256; do
    [[ -f "$USR/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png" ]] ||
        fail "l'icône de $size pixels n'est pas installée"
done
# Nothing installed refers to the build folder; a sanitized build is the
# exception, its instrumentation names the sources generated there.
sanitized="$(sed -n 's/^KVT_SANITIZE:BOOL=//p' "$BUILD_DIR/CMakeCache.txt")"
if [[ "$sanitized" != ON ]] && grep -rlF "$(realpath "$BUILD_DIR")" "$USR"; then
    fail "ces fichiers installés nomment le dossier de construction"
fi

# kvt-batch, run from its installed place.
[[ "$("$USR/bin/kvt-batch" --version)" == "kvt-batch (KVT 50) $VERSION" ]] ||
    fail "kvt-batch --version"
report="$("$USR/bin/kvt-batch" 1000000016000000063)" || fail "kvt-batch 1000000016000000063 : code $?"
grep -qx " P = 1 000 000 007" <<< "$report" || fail "kvt-batch ne trouve pas P : $report"
grep -qx " Q = 1 000 000 009" <<< "$report" || fail "kvt-batch ne trouve pas Q : $report"

# KVT finds its help document among its installed data, and keeps its log in
# the user's data folder, even where it could write beside itself (its
# folder writable, or run by the administrator).
[[ "$("$USR/bin/KVT" --version)" == "KVT (KVT 50) $VERSION" ]] || fail "KVT --version"
usage="$("$USR/bin/KVT" --help)"
grep -qxF "  aide           $USR/share/kvt50/KVT.html" <<< "$usage" ||
    fail "KVT ne trouve pas son aide dans share/kvt50 : $usage"
grep -qxF "  journal        $XDG_DATA_HOME/kvt50/KVT.LOG (pas encore écrit)" <<< "$usage" ||
    fail "KVT installé n'écrit pas son journal dans le dossier de données : $usage"
# The same program copied into a folder of its own keeps its log beside
# itself.
mkdir "$ROOT/unpacked"
cp "$USR/bin/KVT" "$ROOT/unpacked/KVT"
usage="$("$ROOT/unpacked/KVT" --help)"
grep -qxF "  journal        $ROOT/unpacked/KVT.LOG (pas encore écrit)" <<< "$usage" ||
    fail "KVT dans un dossier à lui ne garde pas son journal à côté de lui : $usage"
# The windows start from the installed tree, and stay until they are closed.
status=0
timeout 3 "$USR/bin/KVT" > /dev/null 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "KVT installé s'est arrêté au démarrage (code $status)"

# The desktop entry and the metadata, alone and as one installed tree.
# Not even a hint (such as two main categories, which show the program twice
# in the applications menu).
validation="$(desktop-file-validate "$USR/share/applications/$APP_ID.desktop" 2>&1)" ||
    fail "desktop-file-validate : $validation"
[[ -z "$validation" ]] || fail "desktop-file-validate : $validation"
appstreamcli validate --no-net --pedantic "$USR/share/metainfo/$APP_ID.metainfo.xml" > /dev/null ||
    fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$USR" > /dev/null || fail "appstreamcli validate-tree"
# The screenshots that the metadata names are those of docs/screenshots.
for shot in $(grep -oE '[a-z-]+\.png</image>' "$USR/share/metainfo/$APP_ID.metainfo.xml" | sed 's/<.*//'); do
    [[ -f "$SOURCE_DIR/docs/screenshots/$shot" ]] || fail "docs/screenshots/$shot n'existe pas"
done

# The manual pages: no warning from the formatter, every option that the
# program's --help lists and every variable of its environment, and each
# page names the other.
check_manual() {
    local program="$1" other="$2" manual warnings option
    manual="$(zcat "$USR/share/man/man1/$program.1.gz")"
    warnings="$(LC_ALL=C.UTF-8 groff -man -ww -K utf8 -z <<< "$manual" 2>&1)"
    [[ -z "$warnings" ]] || fail "groff, $program.1 : $warnings"
    for option in $("$USR/bin/$program" --help | grep -oE -- '--[a-z][a-z-]*|\bKVT_[A-Z_]+' | sort -u); do
        grep -qF -- "${option//-/\\-}" <<< "$manual" ||
            fail "la page de manuel $program(1) ne décrit pas $option"
    done
    grep -qxF ".BR ${other//-/\\-} (1)" <<< "$manual" ||
        fail "la page de manuel $program(1) ne renvoie pas à $other(1)"
}
check_manual kvt-batch KVT
check_manual KVT kvt-batch

if ((failures > 0)); then
    exit 1
fi
echo "Installation dans un DESTDIR : tout est en place."
