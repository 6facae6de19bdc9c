#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI step: the suite of build/ once more as an ordinary user, so that the
# tests that access rights do not bind for the superuser run as well. As
# root, a throw-away user owns build/ for the time of the run and is
# removed after it; anything that keeps this from being done (not root, no
# useradd, a folder that other users cannot reach) skips the step with its
# reason.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

skip() {
    echo "Suite sans les droits du superutilisateur : sautée, $1."
    exit 0
}

if [[ ! -f build/CTestTestfile.cmake ]]; then
    echo "build/ n'est pas construit : lancer ./test.sh d'abord." >&2
    exit 1
fi
[[ $(id -u) -eq 0 ]] || skip "elle tourne déjà sans ces droits"
command -v useradd > /dev/null || skip "useradd n'est pas installé"
command -v setpriv > /dev/null || skip "setpriv n'est pas installé"

user="kvt-ci-$$"
useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" \
    2> /dev/null || skip "l'utilisateur $user n'a pas pu être créé"
owner="$(stat -c %u:%g build)"
home="$(mktemp -d)"
cleanup() {
    chown -R "$owner" "$ROOT/build"
    rm -rf "$home"
    userdel "$user" 2> /dev/null || true
}
trap cleanup EXIT
chown "$user:" "$home"
chown -R "$user:" build

as_user() {
    setpriv --reuid="$user" --regid="$user" --clear-groups \
        env HOME="$home" XDG_RUNTIME_DIR="$home" "$@"
}
as_user test -r "$ROOT/CMakeLists.txt" -a -w "$ROOT/build" ||
    skip "le dossier $ROOT n'est pas accessible à un autre utilisateur"

echo "Suite sous l'utilisateur $user :"
cd build
status=0
as_user env QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600 2>&1 |
    tee "$home/ctest.log" || status=$?
# As in ./test.sh: the summary stands last.
summary=$(grep -E '^[0-9]+% tests passed' "$home/ctest.log" | tail -n 1 || true)
if [[ -n "$summary" ]]; then
    echo
    echo "$summary"
fi
exit "$status"
