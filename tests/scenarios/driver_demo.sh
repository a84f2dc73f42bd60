#!/usr/bin/env bash
# The driver runs a script headless: dumps come out as JSON lines, a failed step exits 1.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
out=$("$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/demo.steps" 2>"$data/err")
echo "$out" | grep -q '"path":"Marker"' || { echo "no dump of Marker"; exit 1; }
echo "$out" | grep -q '"path":"Marker/Tip"' || { echo "no dump of Marker/Tip"; exit 1; }
echo "$out" | grep -q '{"pref":"level","value":3}' || { echo "no pref line"; exit 1; }
"$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/demo.steps" >/dev/null 2>&1 || { echo "the demo script failed"; exit 1; }
# A step that cannot be done stops the script with a line naming it, and exit code 1.
{ cat "$src/tests/scenarios/demo.steps"; echo '{"do": "call", "path": "Marker", "component": "Rotator", "method": "nothing"}'; } > "$data/failing.steps"
set +e; "$exe" --headless --data-dir "$data" --script "$data/failing.steps" >/dev/null 2>"$data/err"; rc=$?; set -e
[ "$rc" -eq 1 ] || { echo "exit code $rc, wanted 1"; exit 1; }
grep -q 'failing.steps:10: Rotator has no method "nothing"' "$data/err" || { echo "missing error line:"; cat "$data/err"; exit 1; }
# The demo scene runs for a few frames and exits 0; a bad argument exits 2.
"$exe" --headless --data-dir "$data" --scene Demo --frames 10 2>/dev/null
set +e; "$exe" --frames ten >/dev/null 2>&1; rc=$?; set -e
[ "$rc" -eq 2 ] || { echo "bad argument gave $rc"; exit 1; }
set +e; "$exe" --headless --data-dir "$data" --scene "No such scene" --frames 1 2>"$data/err2"; rc=$?; set -e
[ "$rc" -eq 2 ] && grep -q 'Scene "No such scene" is not in the build list' "$data/err2" || { echo "unknown scene: $rc"; cat "$data/err2"; exit 1; }
echo "driver scenario passed"
