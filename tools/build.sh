#!/usr/bin/env bash
# Installs what is missing, then configures and builds:
#   bash tools/build.sh        everything (the game, tests, benchmarks, tools) into build/
#   bash tools/build.sh play   the game alone into build-play/, which needs none of the
#                              developer packages
# VEXHOLD_DEBUG_INFO=0 leaves out the debug information (the same optimised code, built and
# linked in a good deal less time); CI builds that way.
set -euo pipefail
cd "$(dirname "$0")/.."
flags=()
if [ "${VEXHOLD_DEBUG_INFO:-1}" = 0 ]; then
  flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
else
  flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG")
fi
case "${1:-all}" in
  all)
    bash tools/setup.sh
    dir=build ;;
  play)
    bash tools/setup.sh play
    dir=build-play
    flags+=(-DVEXHOLD_BUILD_TESTS=OFF -DVEXHOLD_BUILD_BENCH=OFF -DVEXHOLD_BUILD_TOOLS=OFF -DVEXHOLD_LINK_CHECKS=OFF -DVEXHOLD_HEADER_CHECKS=OFF) ;;
  *) echo "build: unknown build \"$1\" (play, or nothing for everything)" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
ninja -C "$dir"
