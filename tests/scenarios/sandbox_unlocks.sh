#!/usr/bin/env bash
# Unlocking sandbox units by campaign progress, diamonds and a video, then finding them
# unlocked in a second run on the same store.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
for script in sandbox_unlocks sandbox_unlocks_after_restart; do
    "$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/$script.steps" >/dev/null 2>"$data/err" || {
        echo "$script failed:"; grep -i error "$data/err"; exit 1; }
done
echo "sandbox unlocks scenario passed"
