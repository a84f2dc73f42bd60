#!/usr/bin/env bash
# A recorded battle's sound never reaches full scale: the armies' run (every unit starting
# its footsteps at once) and the first clash, level 10, through SDL's disk audio driver.
set -euo pipefail
exe=$1; src=$2
if [ -z "${DISPLAY:-}" ]; then echo "battle sound scenario skipped: no display for a windowed run"; exit 0; fi
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/battle.steps" <<'STEPS'
{"do": "setPref", "key": "level", "int": 9}
{"do": "load", "scene": "Battle"}
{"do": "seconds", "s": 16}
{"do": "audio"}
{"do": "quit"}
STEPS
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/battle.raw" \
  "$exe" --data-dir "$tmp/data" --script "$tmp/battle.steps" >"$tmp/out" 2>"$tmp/err" ||
  { echo "the battle did not run:"; cat "$tmp/err"; exit 1; }
grep -q '"device":true' "$tmp/out" || { echo "no sound device was open:"; cat "$tmp/out" "$tmp/err"; exit 1; }
# The limiter kept every output frame below full scale (on a slow machine more sounds
# overlap, so the sum going in may touch full scale now and then: that is its job).
grep -q '"fullScaleOut":0,' "$tmp/out" || { echo "the limiter let the mix reach full scale:"; cat "$tmp/out"; exit 1; }
python3 "$src/tools/measure_clipping.py" "$tmp/battle.raw" --max-clipped 0
echo "battle sound scenario passed"
