#!/usr/bin/env bash
# The menu by clicks: the level select with its pages and locks, and every setting
# changed, found again at the next start, in force, and reset.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
run() { "$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/$1" 2>"$data/err" || { echo "$1 failed:"; cat "$data/err"; exit 1; }; }

# With no scene named, the game opens the menu.
"$exe" --headless --data-dir "$data" --frames 3 --log "$data/start.log" 2>/dev/null
grep -q 'Scene "Menu" loaded' "$data/start.log" || { echo "the menu is not the first scene"; cat "$data/start.log"; exit 1; }
rm -rf "$data"/*

run menu_levels.steps >/dev/null

rm -rf "$data"/*
out=$(run menu_settings_change.steps)
echo "$out" | grep '"quality":"Low"' | grep -q '"antiAliasing":2' || { echo "quality not in force: $out"; exit 1; }
echo "$out" | grep -q '"volume":0.5' || { echo "volume not in force: $out"; exit 1; }
out=$(run menu_settings_check.steps)
first=$(echo "$out" | grep '"quality"' | head -1)
for want in '"quality":"Low"' '"antiAliasing":2' '"vSyncCount":2' '"textureLimit":2' '"blendWeights":2' \
            '"anisotropicFiltering":2' '"shadowDistance":100.0' '"shadowCascades":4' '"shadowProjection":0' \
            '"ambientLight":\[0.52'; do
  echo "$first" | grep -q "$want" || { echo "after the restart $want is not in force: $first"; exit 1; }
done
echo "$out" | grep -q '"volume":0.5' || { echo "volume not in force after the restart: $out"; exit 1; }
reset=$(echo "$out" | grep '"quality"' | tail -1)
echo "$reset" | grep '"quality":"High"' | grep -q '"antiAliasing":4' || { echo "reset not in force: $reset"; exit 1; }
echo "menu scenario passed"
