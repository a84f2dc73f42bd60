#!/usr/bin/env bash
# Installs what playing needs, builds the game into build-play/ and runs it: the menu in a
# window where there is a display, otherwise a headless battle that prints its result.
# Arguments go to the game (bash tools/play.sh --scene "River ford"), or without a display
# to its battle (bash tools/play.sh --runs 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh play
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build-play/vexhold "$@"
else
  exec ./build-play/vexhold battle --level 1 "$@"
fi
