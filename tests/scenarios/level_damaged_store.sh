#!/usr/bin/env bash
# A level started with --scene from a store whose current level is negative (a damaged
# store) plays the first level instead of aborting, and keeps the rest of the progress.
set -euo pipefail
exe=$1; src=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cat > "$work/damage.steps" <<'STEPS'
{"do": "setPref", "key": "level", "int": -3}
{"do": "setPref", "key": "level_max", "int": 4}
{"do": "setPref", "key": "diamond", "int": 25}
{"do": "quit"}
STEPS
cat > "$work/check.steps" <<'STEPS'
{"do": "seconds", "s": 2}
{"do": "expect", "scene": "", "equals": "Meadow"}
{"do": "expect", "path": "Campaign HUD/Level", "component": "Text", "field": "text", "equals": "Level : 1"}
{"do": "expect", "path": "Placement canvas/Top bar/Coins/Amount", "component": "Text", "field": "text", "equals": "190"}
{"do": "expect", "count": "Enemy", "equals": 7}
{"do": "expect", "pref": "level_max", "equals": 4}
{"do": "expect", "pref": "diamond", "equals": 25}
STEPS
"$exe" --headless --data-dir "$work/data" --script "$work/damage.steps" >/dev/null 2>"$work/err0" ||
    { echo "could not prepare the store:"; cat "$work/err0"; exit 1; }
status=0
"$exe" --headless --data-dir "$work/data" --scene Meadow --script "$work/check.steps" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || { echo "the level with a negative stored level exited with $status:"; grep -i "error\|terminate\|what" "$work/err" | tail -5; exit 1; }
echo "damaged level scenario passed"
