#!/usr/bin/env bash
# Writes the store cannot take: another program holds the store's write lock while a
# scripted game saves three times. The game says so once, at the first, goes on to the
# end of its script and ends with a non-zero exit code; the store keeps what it held.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d)
locker=
cleanup() { [ -z "$locker" ] || kill "$locker" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
data="$tmp/data"
printf '{"do": "setPref", "key": "diamond", "int": 5}\n' > "$tmp/seed.steps"
"$exe" --headless --data-dir "$data" --script "$tmp/seed.steps" 2>/dev/null

# Python's sqlite3 holds a write lock (readers may still read) until its input closes.
mkfifo "$tmp/hold"
python3 -c '
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
print("locked", flush=True)
sys.stdin.read()
' "$data/prefs.sqlite" <"$tmp/hold" >"$tmp/locker-out" &
locker=$!
exec 4>"$tmp/hold"
for _ in $(seq 1 100); do grep -q locked "$tmp/locker-out" && break; sleep 0.1; done
grep -q locked "$tmp/locker-out" || { echo "the store could not be locked for the test"; exit 1; }

for i in 6 7 8; do printf '{"do": "setPref", "key": "diamond", "int": %d}\n' "$i"; done > "$tmp/writes.steps"
printf '{"do": "getPref", "key": "diamond"}\n' >> "$tmp/writes.steps"
set +e; timeout 60 "$exe" --headless --data-dir "$data" --script "$tmp/writes.steps" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
exec 4>&-; wait "$locker" || true; locker=
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || { echo "a run whose writes were lost ended with exit code $rc"; cat "$tmp/err"; exit 1; }
[ "$(grep -c '^error' "$tmp/err")" -eq 1 ] && grep -qF "error: Preference store $data/prefs.sqlite: \"diamond\" was not saved (the store is locked by another program)" "$tmp/err" \
  || { echo "the lost writes are not said once:"; cat "$tmp/err"; exit 1; }
grep -qF '{"pref":"diamond","value":8}' "$tmp/out" || { echo "the script did not run to its end:"; cat "$tmp/out"; exit 1; }

printf '{"do": "expect", "pref": "diamond", "equals": 5}\n' > "$tmp/check.steps"
"$exe" --headless --data-dir "$data" --script "$tmp/check.steps" 2>"$tmp/err" >/dev/null || { echo "the store after the lost writes:"; cat "$tmp/err"; exit 1; }
echo "store write failure scenario passed"
