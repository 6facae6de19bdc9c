#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI's check of the Debian package: builds it (scripts/package.sh), checks
# its contents (dpkg-deb -c) and its metadata (dpkg-deb -I), has lintian
# check it against Debian's policy (no error, no warning), unpacks it into
# a scratch root (dpkg-deb -x) and runs the unpacked programs there. The
# machine's own system is left untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
DEB="$(./scripts/package.sh "$BUILD_DIR" | tail -n 1)"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt"; }
APP_ID="$(cache KVT_APP_ID)"
VERSION="$(cache CMAKE_PROJECT_VERSION)"
echo "Paquet : $DEB"

failures=0
fail() {
    echo "ÉCHEC : $*" >&2
    failures=$((failures + 1))
}

contents="$(dpkg-deb -c "$DEB" | awk '{print $6}')"
for file in ./usr/bin/KVT ./usr/bin/kvt-batch ./usr/share/kvt50/KVT.html \
    "./usr/share/applications/$APP_ID.desktop" "./usr/share/metainfo/$APP_ID.metainfo.xml" \
    "./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    "./usr/share/icons/hicolor/48x48/apps/$APP_ID.png" ./usr/share/man/man1/kvt-batch.1.gz \
    ./usr/share/man/man1/KVT.1.gz ./usr/share/doc/kvt50/copyright ./usr/share/doc/kvt50/changelog.gz; do
    grep -qxF "$file" <<< "$contents" || fail "le paquet ne contient pas $file"
done
# Only the program's own files: no tests, benchmarks or build files.
if grep -vE '^\./usr/((bin|share)/|bin/(KVT|kvt-batch)|share/(kvt50|applications|metainfo|icons|man|doc)(/.*)?)?$' \
    <<< "$contents"; then
    fail "le paquet contient les fichiers ci-dessus, qui ne sont pas du programme"
fi

field() { dpkg-deb -f "$DEB" "$1"; }
[[ "$(field Package)" == kvt50 ]] || fail "Package : $(field Package)"
[[ "$(field Version)" == "$VERSION" ]] || fail "Version : $(field Version), et non $VERSION"
[[ "$(field Section)" == math ]] || fail "Section : $(field Section)"
[[ -n "$(field Maintainer)" ]] || fail "le champ Maintainer manque"
depends="$(field Depends)"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libmd0 libc6; do
    grep -qE "(^|, )$library( |,|$)" <<< "$depends" || fail "Depends ne nomme pas $library : $depends"
done
# Qt's French translations and the editor's font are needed whatever the
# installation leaves out: dependencies, not recommendations.
for needed in qt6-translations-l10n fonts-liberation; do
    grep -qE "(^|, )$needed( |,|$)" <<< "$depends" || fail "Depends ne nomme pas $needed : $depends"
done
dpkg-deb -I "$DEB"

# Debian's policy: lintian finds neither an error nor a warning.
lintian --fail-on error,warning "$DEB" ||
    fail "lintian trouve des erreurs ou des avertissements dans le paquet"

ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
dpkg-deb -x "$DEB" "$ROOT"
[[ "$("$ROOT/usr/bin/kvt-batch" --version)" == "kvt-batch (KVT 50) $VERSION" ]] ||
    fail "kvt-batch --version du paquet"
report="$("$ROOT/usr/bin/kvt-batch" --qs 1000000016000000063)" || fail "kvt-batch du paquet : code $?"
grep -qx " P = 1 000 000 007" <<< "$report" || fail "kvt-batch du paquet ne trouve pas P : $report"
usage="$(QT_QPA_PLATFORM=offscreen "$ROOT/usr/bin/KVT" --help)"
grep -qxF "  aide           $(realpath "$ROOT")/usr/share/kvt50/KVT.html" <<< "$usage" ||
    fail "KVT du paquet ne trouve pas son aide : $usage"

if ((failures > 0)); then
    echo "Paquet Debian : $failures vérifications en échec" >&2
    exit 1
fi
echo "Paquet Debian : contenu, métadonnées et programmes dépaquetés en ordre."
