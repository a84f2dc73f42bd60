#!/usr/bin/env bash
# Installs what playing needs, builds the game into build-play/ and runs it: the menu in a
# window where there is a display, otherwise a headless battle that prints its result.
# Arguments go to the game (bash tools/play.sh --scene "River ford"), or without a display
# to its battle (bash tools/play.sh --runs 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh play
# The C library's heap in large pages too, where it knows how (the objects' pools take theirs
# themselves): a battle's steps walk the bodies, crowd agents and lists kept there.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build-play/vexhold "$@"
else
  exec ./build-play/vexhold battle --level 1 "$@"
fi
