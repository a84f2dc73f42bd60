#!/usr/bin/env bash
# The preference store under SIGKILL: the game writes progress as fast as it can and is
# killed at a random moment, again and again. After every kill the store must open
# without damage, pass SQLite's full integrity check and hold the last value the game
# had reported as saved (or the one it was saving when it died). Trials: $VEXHOLD_KILL_TRIALS (100).
set -euo pipefail
exe=$1
trials=${VEXHOLD_KILL_TRIALS:-100}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Each write is followed by a read that prints it: a printed value had been committed.
for i in $(seq 1 20000); do
  printf '{"do":"setPref","key":"diamond","int":%d}\n{"do":"getPref","key":"diamond"}\n' "$i"
done > "$tmp/writes.steps"
printf '{"do":"getPref","key":"diamond"}\n' > "$tmp/read.steps"
losses=0; killed=0
for trial in $(seq 1 "$trials"); do
  data="$tmp/store-$trial"
  "$exe" --headless --data-dir "$data" --script "$tmp/writes.steps" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  # Most kills land mid-run; a few land while the store is still being made.
  sleep "0.$(printf '%03d' $((RANDOM % 600 + 5)))"
  kill -KILL "$pid" 2>/dev/null && killed=$((killed + 1)) || true
  wait "$pid" 2>/dev/null || true
  saved=$(grep -o '"value":[0-9]*' "$tmp/out" | tail -1 | cut -d: -f2 || true)
  saved=${saved:-0}
  if [ -e "$data/prefs.sqlite" ]; then
    check=$(sqlite3 "$data/prefs.sqlite" 'PRAGMA integrity_check;' 2>&1 || true)
    [ "$check" = "ok" ] || { echo "trial $trial: integrity check says: $check"; losses=$((losses + 1)); continue; }
  fi
  set +e; "$exe" --headless --data-dir "$data" --script "$tmp/read.steps" >"$tmp/read" 2>"$tmp/read-err"; rc=$?; set -e
  if [ "$rc" -ne 0 ] || grep -q "Preference store" "$tmp/read-err"; then
    echo "trial $trial: the store did not open cleanly (exit $rc)"; cat "$tmp/read-err"; losses=$((losses + 1)); continue
  fi
  held=$(grep -o '"value":[0-9]*' "$tmp/read" | cut -d: -f2 || true)
  held=${held:-0}
  if [ "$held" -ne "$saved" ] && [ "$held" -ne $((saved + 1)) ]; then
    echo "trial $trial: the game had saved $saved, the store holds $held"; losses=$((losses + 1))
  fi
  rm -rf "$data"
done
echo "store kill test: $trials trials, $killed killed mid-write, losses: $losses"
[ "$losses" -eq 0 ]
