#!/usr/bin/env bash
# A thousand Swordsmen against the first level's seven Enemies: most of them find no
# enemy with room left and each says "Infinite loop" in the same frames. Standard error
# shows the line and how many more came, not hundreds of copies.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp/army.json" <<'PY'
import json, sys
units = [{"unit": "Swordsman", "position": [10 + (i % 25) * 1.2, -15 + (i // 25) * 0.8]} for i in range(1000)]
json.dump({"units": units}, open(sys.argv[1], "w"))
PY

start=$(date +%s)
"$exe" battle --level 1 --army "$tmp/army.json" >"$tmp/out" 2>"$tmp/err"
seconds=$(( $(date +%s) - start + 1 ))
grep -q '"units":{"Enemy":7,"Knight":1000}' "$tmp/out" || { echo "the army did not fight:"; cat "$tmp/out"; exit 1; }

plain=$(grep -c '^error: Infinite loop$' "$tmp/err" || true)
counts=$(grep -c '^error: Infinite loop (repeated [0-9]* times\?)$' "$tmp/err" || true)
total=$(wc -l <"$tmp/err")
[ "$plain" -ge 1 ] || { echo "the first \"Infinite loop\" was not written"; head "$tmp/err"; exit 1; }
[ "$counts" -ge 1 ] || { echo "no line counts the repeats"; head "$tmp/err"; exit 1; }
# One plain line and at most one count for each second the battle ran, and for the burst
# that a line of another kind (not shown here) breaks in two.
[ "$total" -le $((2 * (seconds + 1))) ] || { echo "$total lines on standard error:"; sort "$tmp/err" | uniq -c | head; exit 1; }
[ "$total" -eq $((plain + counts)) ] || { echo "unexpected lines:"; grep -v 'Infinite loop' "$tmp/err" | head; exit 1; }
# Nothing is lost: the plain lines and the counts add up to every unit that said it.
came=$(awk '/^error: Infinite loop$/ { n++ } /^error: Infinite loop \(repeated/ { n += $5 } END { print n }' "$tmp/err")
[ "$came" -ge 100 ] || { echo "only $came \"Infinite loop\" reports in all"; cat "$tmp/err"; exit 1; }
echo "log repeats scenario passed ($total lines for $came reports)"
