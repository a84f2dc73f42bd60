#!/usr/bin/env bash
# The battles a change to the game layer must leave as they were: levels 1, 10 and 24,
# seeds 1 to 3, spread attack on and off, one result line each. Compare two builds with
#   diff <(tools/battle_lines.sh old/vexhold) <(tools/battle_lines.sh build/vexhold)
set -euo pipefail
exe=${1:-build/vexhold}
for level in 1 10 24; do
  for spread in on off; do
    SDL_AUDIODRIVER=dummy "$exe" battle --level "$level" --seed 1 --runs 3 --spread "$spread" 2>/dev/null \
      | sed "s/^/level $level spread $spread: /"
  done
done
