#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
# VEXHOLD_DEBUG_INFO=0 leaves out the debug information (the same optimised code, built and
# linked in a good deal less time); CI builds that way.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
flags=()
if [ "${VEXHOLD_DEBUG_INFO:-1}" = 0 ]; then
  flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
else
  flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
ninja -C build
