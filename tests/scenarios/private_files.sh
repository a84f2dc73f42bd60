#!/usr/bin/env bash
# The player's files are theirs alone and go only where the game means them to. Under
# umask 000 the data folder and "armies/" are made 0700, the store and a saved army 0600.
# A link planted as a saved army's temporary file, or as the name of a battle's scratch
# folder, is never written through; a battle's scratch folder is gone when it ends, after
# a refused battle too.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
data="$tmp/home/vexhold"
cat > "$tmp/save.steps" <<'STEPS'
{"do": "setPref", "key": "level", "int": 0}
{"do": "load", "scene": "Meadow"}
{"do": "seconds", "s": 2}
{"do": "key", "name": "left ctrl", "action": "press"}
{"do": "pointer", "world": [17, 0, -1], "action": "click"}
{"do": "frames", "n": 3}
{"do": "key", "name": "left ctrl", "action": "release"}
{"do": "frames", "n": 2}
{"do": "expect", "count": "Knight", "equals": 1}
{"do": "uiClick", "path": "Placement canvas/Button bar/Buttons/Save army"}
{"do": "frames", "n": 2}
STEPS
save() {
  "$exe" --headless --data-dir "$data" --script "$tmp/save.steps" >/dev/null 2>"$tmp/err" \
    || { echo "the save script failed:"; grep -v '^info' "$tmp/err" | tail -5; exit 1; }
  ! grep -q '^error' "$tmp/err" || { echo "errors while saving:"; grep '^error' "$tmp/err"; exit 1; }
}
mode() { stat -c %a "$1"; }
want_mode() {  # mode, path
  [ "$(mode "$2")" = "$1" ] || { echo "$2 has mode $(mode "$2"), wanted $1"; exit 1; }
}

(umask 000; save)
want_mode 700 "$tmp/home"
want_mode 700 "$data"
want_mode 700 "$data/armies"
want_mode 600 "$data/prefs.sqlite"
want_mode 600 "$data/armies/level 1.json"
grep -q '"unit": "Militia"' "$data/armies/level 1.json" || { echo "the saved army:"; cat "$data/armies/level 1.json"; exit 1; }

# A link planted where the old save wrote its temporary file.
echo "the player's notes" > "$tmp/notes"
ln -s "$tmp/notes" "$data/armies/level 1.json.tmp"
save
[ "$(cat "$tmp/notes")" = "the player's notes" ] || { echo "the save wrote through the planted link:"; cat "$tmp/notes"; exit 1; }
[ -f "$data/armies/level 1.json" ] && [ ! -L "$data/armies/level 1.json" ] || { echo "the saved army is not a file of its own"; ls -l "$data/armies"; exit 1; }
grep -q '"unit": "Militia"' "$data/armies/level 1.json" || { echo "the saved army after the planted link:"; cat "$data/armies/level 1.json"; exit 1; }
[ -z "$(find "$data/armies" -name '.level*')" ] || { echo "a temporary file was left:"; ls -la "$data/armies"; exit 1; }

# A link planted under the name a battle would have given its scratch folder: the
# shell plants it with its own process id, then becomes the battle.
mkdir "$tmp/tmpdir" "$tmp/victim"
battle() {
  TMPDIR="$tmp/tmpdir" bash -c 'ln -s "$1" "$TMPDIR/vexhold-battle-$$"; shift; exec "$@"' _ "$tmp/victim" "$exe" battle "$@"
}
battle --level 1 --seed 1 >"$tmp/out" 2>"$tmp/err" || { echo "the battle failed:"; cat "$tmp/err"; exit 1; }
grep -q '"winner"' "$tmp/out" || { echo "no battle result:"; cat "$tmp/out"; exit 1; }
[ -z "$(ls -A "$tmp/victim")" ] || { echo "the battle wrote through the planted link:"; ls -la "$tmp/victim"; exit 1; }
set +e; battle --level 99 >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
[ "$rc" -eq 2 ] || { echo "battle --level 99: exit code $rc"; cat "$tmp/err"; exit 1; }
[ -z "$(find "$tmp/tmpdir" -mindepth 1 ! -type l)" ] || { echo "scratch folders were left:"; ls -la "$tmp/tmpdir"; exit 1; }
[ -z "$(ls -A "$tmp/victim")" ] || { echo "the refused battle wrote through the planted link:"; ls -la "$tmp/victim"; exit 1; }
echo "private files scenario passed"
