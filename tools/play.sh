#!/usr/bin/env bash
# Installs, builds and runs the game: the menu in a window where there is a display,
# otherwise a headless battle that prints its result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/vexhold "$@"
else
  exec ./build/vexhold battle --level 1 "$@"
fi
