#!/usr/bin/env bash
# Installs the packages for playing and developing, builds everything into build/ and runs
# every test (window tests on a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
cd build
export SDL_AUDIODRIVER=dummy VEXHOLD_NO_BROWSER=1
jobs=$(nproc)
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure -j "$jobs"
else
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs"
fi
