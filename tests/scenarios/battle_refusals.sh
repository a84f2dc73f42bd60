#!/usr/bin/env bash
# `vexhold battle` refuses what it cannot set up, with one error line and exit code 2:
# army files it cannot stand on the field, a unit folder that no longer matches the level
# data, and content it cannot use. A broken file is one line at its source, and the only one.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

refused() {  # text the one error line holds, then the arguments
  local want=$1; shift
  set +e; "$exe" battle "$@" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
  [ "$rc" -eq 2 ] || { echo "$*: exit code $rc, wanted 2"; cat "$tmp/err" "$tmp/out"; exit 1; }
  [ ! -s "$tmp/out" ] || { echo "$*: printed a result"; cat "$tmp/out"; exit 1; }
  [ "$(grep -c . "$tmp/err")" -eq 1 ] || { echo "$*: wanted one line"; cat "$tmp/err"; exit 1; }
  grep -qF -- "$want" "$tmp/err" || { echo "$*: the line does not say: $want"; cat "$tmp/err"; exit 1; }
}
army() { printf '%s\n' "$1" > "$tmp/army.json"; }

army '{"units": [{"unit": "Dragon", "position": [21, 1]}]}'
refused "army.json:1: field 'units/0': there is no unit \"Dragon\" in the Knights folder" --level 1 --army "$tmp/army.json"
army '{"units": [{"unit": "../Enemies/Giant", "position": [21, 1]}]}'
refused '"../Enemies/Giant" is not a unit name' --level 1 --army "$tmp/army.json"
army '{"units": [{"unit": "Swordsman", "position": [21, 1]},
  {"unit": "Swordsman", "position": [900, 900]}]}'
refused "army.json:2: field 'units/1': no ground under the position [900, 900]" --level 1 --army "$tmp/army.json"
army '{"units": [{"unit": "Swordsman", "position": [1e39, 0]}]}'
refused "field 'units/0': the position [1e+39,0] is not on the field" --level 1 --army "$tmp/army.json"
# The height of [x, y, z] is the ground's, but it must still be a number on the field.
army '{"units": [{"unit": "Swordsman", "position": [21, 2147483648, 1]}]}'
refused "field 'units/0': the position [21,2147483648,1] is not on the field" --level 1 --army "$tmp/army.json"
army '{"units": [{"unit": "Swordsman", "position": [21, {"y": 0}, 1]}]}'
refused "field 'units/0': expected a position [x, z]" --level 1 --army "$tmp/army.json"
army '{"units": []}'
refused "the army has no units" --level 1 --army "$tmp/army.json"
{ printf '{"units": ['; for i in $(seq 2 20000); do printf '{"unit": "Militia", "position": [21, 1]},'; done
  printf '{"unit": "Militia", "position": [21, 1]}]}\n'; } > "$tmp/army.json"
refused "the army has 20000 units; the field's crowd holds" --level 1 --army "$tmp/army.json"
grep -q "so at most [0-9]* Knights" "$tmp/err" || { cat "$tmp/err"; exit 1; }

# A broken Knights template would hand the next unit its price and switch.
cp -r "$src/content" "$tmp/content"
echo '{' > "$tmp/content/resources/Knights/Archer.json"
set +e; "$exe" battle --level 1 --content "$tmp/content" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
[ "$rc" -eq 2 ] && [ ! -s "$tmp/out" ] || { echo "broken Knights template: exit $rc"; cat "$tmp/err" "$tmp/out"; exit 1; }
grep -q 'resources/Knights/Archer.json:2:' "$tmp/err" && [ "$(grep -c . "$tmp/err")" -eq 1 ] \
  || { echo "broken Knights template:"; cat "$tmp/err"; exit 1; }

# One empty sound: its own line alone; the files that need it say so in the log only.
cp "$src/content/resources/Knights/Archer.json" "$tmp/content/resources/Knights/Archer.json"
: > "$tmp/content/resources/Sounds/run.wav"
set +e; "$exe" battle --level 1 --content "$tmp/content" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
[ "$rc" -eq 2 ] || { echo "empty sound: exit $rc"; cat "$tmp/err"; exit 1; }
[ "$(grep -c . "$tmp/err")" -eq 1 ] && grep -q 'Sounds/run.wav' "$tmp/err" \
  || { echo "the sound is not one line:"; cat "$tmp/err"; exit 1; }

# A content folder without a build list is refused before anything runs.
mkdir -p "$tmp/empty"
set +e; "$exe" --headless --content "$tmp/empty" --frames 5 2>"$tmp/err"; rc=$?; set -e
[ "$rc" -eq 2 ] && [ "$(grep -c . "$tmp/err")" -eq 1 ] && grep -q 'has no scene build list' "$tmp/err" \
  || { echo "empty content folder: exit $rc"; cat "$tmp/err"; exit 1; }
refused 'has no scene build list' --level 1 --content "$tmp/empty"
echo "battle refusals passed"
