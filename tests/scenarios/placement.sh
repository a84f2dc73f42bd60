#!/usr/bin/env bash
# The placement screen played through pointer, key and click steps: a dragged row on
# snapped cells, four turns, erasing with "x" held and with the erase button, clearing,
# a saved army loaded back, the tabs; then, with the grid on, placing and erasing through
# the 2D cells with the unit's picture in each cell. Started directly, without the menu's
# settings screen, the free camera flies at the settings' default speeds.
set -euo pipefail
exe=$1; src=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

"$exe" --headless --data-dir "$work/data" --script "$src/tests/scenarios/placement_desktop.steps" >"$work/out1" 2>"$work/err1" \
  || { echo "desktop script failed:"; grep -v '^info' "$work/err1" | tail -5; exit 1; }
# The row stands on odd cell centres at x = 15, one unit per cell from z = -5 to 5.
python3 - "$work/out1" <<'PY'
import json, sys
units = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{") and '"tag":"Knight"' in l]
zs = sorted(round(u["position"][2], 3) for u in units)
xs = {round(u["position"][0], 3) for u in units}
assert xs == {15.0}, f"row x: {xs}"
assert zs == [-5.0, -3.0, -1.0, 1.0, 3.0, 5.0], f"row z: {zs}"
PY
ls "$work/data/armies/level 1.json" >/dev/null || { echo "no saved army"; exit 1; }
# The saved army is one `vexhold battle --army` plays.
"$exe" battle --level 1 --army "$work/data/armies/level 1.json" --seed 3 >"$work/battle" 2>"$work/battle_err" \
  || { echo "the saved army does not play:"; cat "$work/battle_err"; exit 1; }
grep -q '"units":{"Enemy":7,"Knight":2}' "$work/battle" || { echo "battle of the saved army:"; cat "$work/battle"; exit 1; }

# The same content with the placement grid switched on.
cp -r "$src/content" "$work/content"
python3 - "$work/content/resources/Level data.json" <<'PY'
import re, sys
p = sys.argv[1]
t = open(p).read()
t, n = re.subn(r'"grid": false', '"grid": true', t)
assert n == 1, "no grid switch in the level data"
open(p, "w").write(t)
PY
"$exe" --headless --content "$work/content" --data-dir "$work/data2" --script "$src/tests/scenarios/placement_grid.steps" \
  >"$work/out2" 2>"$work/err2" || { echo "grid script failed:"; grep -v '^info' "$work/err2" | tail -5; exit 1; }
python3 - "$work/out2" <<'PY'
import json, sys
units = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{") and '"tag":"Knight"' in l]
got = sorted((round(u["position"][0], 3), round(u["position"][2], 3)) for u in units)
# Cells 0, 23 and 143 of the 12 x 12 grid around (20, 0, 0): along z first.
assert got == [(9.0, -11.0), (11.0, 11.0), (31.0, 11.0)], got
PY
if grep -q '^error' "$work/err1" "$work/err2"; then echo "errors in the log:"; grep '^error' "$work/err1" "$work/err2"; exit 1; fi
echo "placement scenario passed"
