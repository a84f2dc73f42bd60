#!/usr/bin/env bash
# A sandbox battle played with touches only (see touch_sandbox.steps), headless.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
if ! "$exe" --headless --touch --no-ads --data-dir "$data" --script "$src/tests/scenarios/touch_sandbox.steps" >/dev/null 2>"$data/err"; then
    echo "the touch sandbox script failed:"; grep -i error "$data/err" || tail -5 "$data/err"; exit 1
fi
grep -q "Place Unit : Enemy" "$data/err" || { echo "no blue unit was placed through the cells"; exit 1; }
echo "touch sandbox scenario passed"
