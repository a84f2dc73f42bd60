#!/usr/bin/env bash
# Broken content copies, one fault each: a number out of its range, a missing template, a
# value of the wrong type, a name with a line break, a scene name that leaves the content
# folder, a field the units cannot stand or walk on. `vexhold battle` and a headless
# scene run refuse each with exit code 2 and exactly one line on standard error, naming
# the file, line and field; the lines that follow from it go to the log file alone.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# A fresh copy of the content with one text replaced once in one file.
mutated() {  # file (under content/), text, replacement
  rm -rf "$tmp/c"; cp -r "$src/content" "$tmp/c"
  python3 - "$tmp/c/$1" "$2" "$3" <<'EOF'
import sys
path, old, new = sys.argv[1:4]
text = open(path).read()
if old not in text: sys.exit(f"{path}: no {old!r} to replace")
open(path, "w").write(text.replace(old, new, 1))
EOF
}

# Runs the game and checks: exit 2, no result, one line on standard error holding `want`.
refused() {  # want, then the game's arguments
  local want=$1; shift
  set +e; timeout 120 "$exe" "$@" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
  [ "$rc" -eq 2 ] || { echo "$*: exit code $rc, wanted 2"; cat "$tmp/err" "$tmp/out"; exit 1; }
  grep -q '"winner"' "$tmp/out" && { echo "$*: printed a result"; cat "$tmp/out"; exit 1; }
  [ "$(grep -c '' "$tmp/err")" -eq 1 ] || { echo "$*: wanted one line on stderr, got:"; cat "$tmp/err"; exit 1; }
  grep -qF -- "$want" "$tmp/err" || { echo "$*: the line does not say: $want"; cat "$tmp/err"; exit 1; }
}
battle() { refused "$1" battle --level "${2:-2}" --content "$tmp/c"; }
scene() { rm -f "$tmp/log"; refused "$1" --headless --content "$tmp/c" --scene "${2:-Battle}" --frames 30 --log "$tmp/log"; }

ground=resources/Battlefield/Ground.json
for value in 1e12 1e9 1e308 -1e7; do
  mutated $ground '"heights":[0.0' "\"heights\":[$value"
  battle "resources/Battlefield/Ground.json:2: field 'components/0/heights/0': "
done
mutated $ground '"heights":[0.0' '"heights":[0.0, 0.0'
battle "resources/Battlefield/Ground.json:2: field 'components/0': 'heights' holds 4942 values"
mutated $ground '"columns":81' '"columns":2147483648'
battle "field 'components/0/columns': 2147483648 is out of range: expected a number from 2 to 4096"
mutated scenes/Battle.json '"BoxCollider", "size": [1, 1, 1]' '"BoxCollider", "size": [2147483648, 1, 1]'
battle "scenes/Battle.json:14: field 'objects/3/components/0/size/0': 2147483648 is out of range"
scene "scenes/Battle.json:14: field 'objects/3/components/0/size/0': 2147483648 is out of range"
mutated scenes/Battle.json '"scale": [3, 2.6, 2.2]' '"scale": [3, -2.6, 2.2]'
battle "field 'objects/3/scale/1': -2.6 is out of range: expected a number above 0, up to 10000"
mutated "resources/Level data.json" '"playerCoins": ' '"playerCoins": -'
battle "field 'levels/0/playerCoins': "

mutated "resources/Quality levels.json" '"shadowResolution": 512' '"shadowResolution": 1000000000000'
battle "resources/Quality levels.json:10: field 'levels/0/shadowResolution': 1000000000000 is out of range"

# A menu without its level table still runs; the broken table is its one error line.
mutated "resources/Level data.json" '"playerCoins": ' '"playerCoins": -'
set +e; "$exe" --headless --content "$tmp/c" --scene Menu --frames 5 >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
[ "$rc" -eq 0 ] && [ "$(grep -c '^error: ' "$tmp/err")" -eq 1 ] && grep -q "^error: resources/Level data.json:.*playerCoins" "$tmp/err" \
  || { echo "menu with a broken level table: exit $rc"; cat "$tmp/err"; exit 1; }

# A missing template, a value of the wrong type.
mutated scenes/Battle.json '"template": "Battlefield/Ground"' '"template": "Battlefield/Nowhere"'
battle "scenes/Battle.json:12: field 'objects/2/template': no asset \"Battlefield/Nowhere\" in the content"
scene "scenes/Battle.json:12: field 'objects/2/template': no asset \"Battlefield/Nowhere\" in the content"
mutated resources/Knights/Archer.json '"lives": 55' '"lives": "many"'
battle "resources/Knights/Archer.json:15: field 'components/0/lives': expected a number"
mutated resources/Knights/Archer.json '"lives": 55' '"lives": 1e12'
battle "resources/Knights/Archer.json:15: field 'components/0/lives': 1000000000000 is out of range"

# Names with a line break or a NUL stay on the one line that quotes them.
mutated "resources/Level data.json" '"scene": "River ford"' '"scene": "River\nford"'
battle 'the scene "River\nford" is not in the build list'
mutated "resources/Level data.json" '"scene": "River ford"' '"scene": "River\u0000ford"'
battle 'the scene "River\u0000ford" is not in the build list'
mutated scenes/Battle.json '"template": "Battlefield/Ground"' '"template": "Battlefield/Gro\nund"'
scene 'no asset "Battlefield/Gro\nund" in the content'
refused 'Scene "Bat\ntle" is not in the build list' --headless --content "$src/content" --scene $'Bat\ntle' --frames 1
mutated resources/Knights/Archer.json '"name": "Archer"' '"name": "Arch\ner"'
battle 'Battle: there is no unit "Arch\ner" in the Knights folder; no battle is fought' 3
printf '{"units": [{"unit": "Sword\\u0000sman", "position": [21, 1]}]}' > "$tmp/army"$'\n'".json"
refused 'army\n.json:1: field '"'units/0'"': "Sword\u0000sman" is not a unit name' battle --level 1 --army "$tmp/army"$'\n'".json"

# Scene names stay inside the content folder.
echo '{"type": "Scene", "objects": []}' > "$tmp/x.json"
mutated scenes/build.json '"Menu",' "\"Menu\", \"../../../../../..$tmp/x\","
battle "scenes/build.json:4: field 'scenes/1': \"../../../../../..$tmp/x\" is not a scene name"
scene "scenes/build.json:4: field 'scenes/1': \"../../../../../..$tmp/x\" is not a scene name"
mutated scenes/build.json '"Menu",' '"Menu", 7,'
scene "scenes/build.json:4: field 'scenes/1': expected a scene name"
mutated scenes/build.json '"Menu",' '"No such Menu",'
battle "scenes/build.json:4: field 'scenes/0': there is no scene file scenes/No such Menu.json"

# A file of the content that links to one elsewhere is not read.
mutated $ground '"heights":[0.0' '"heights":[0.0'
mv "$tmp/c/$ground" "$tmp/elsewhere.json"; ln -s "$tmp/elsewhere.json" "$tmp/c/$ground"
battle "resources/Battlefield/Ground.json leads outside the content folder; it is not read"
scene "resources/Battlefield/Ground.json leads outside the content folder; it is not read"

# A FIFO where a content file should be is never opened: not a template of a folder, not
# an asset the battle or the settings look for, not one that others refer to.
for file in "resources/Knights/Archer.json" "resources/Quality levels.json" "resources/Effects/Arrow impact.json"; do
  mutated $ground '"heights":[0.0' '"heights":[0.0'
  rm "$tmp/c/$file"; mkfifo "$tmp/c/$file"
  battle "$file is not a regular file (a device, FIFO or socket); it is not read" 20
done
mutated $ground '"heights":[0.0' '"heights":[0.0'
rm "$tmp/c/resources/Effects/Arrow impact.json"; mkdir "$tmp/c/resources/Effects/Arrow impact.json"
scene "resources/Effects/Arrow impact.json is a folder, not a file; it is not read" Menu

# A field the armies cannot stand or walk on is no battle.
mutated $ground '"position":[-80.0,0,-60.0]' '"position":[920.0,0,940.0]'
battle "Battle: 8 of the 8 Enemy units of level 2 have no ground under their cells; no battle is fought"
mutated $ground '"navStatic":true' '"navStatic":false'
battle "Walkable mesh: the bake of 3 sources failed: no walkable surface was found"

# What follows from a refusal is in the log file, after the line that said why.
mutated $ground '"heights":[0.0' '"heights":[1e12'
scene "resources/Battlefield/Ground.json:2: field 'components/0/heights/0'"
grep -q "^note: scenes/Battle.json:12: field 'objects/2/template': depends on \"Battlefield/Ground\"" "$tmp/log" &&
  grep -q '^note: Scene "Battle" was not loaded' "$tmp/log" || { echo "the log misses the follow-up lines:"; cat "$tmp/log"; exit 1; }
[ "$(grep -c '^error: ' "$tmp/log")" -eq 1 ] || { echo "more than one error line in the log:"; cat "$tmp/log"; exit 1; }
echo "content refusals passed"
