#!/usr/bin/env bash
# The sandbox's coin numbers through pointer and click steps; a start without red units
# plays the "not enough" sound.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
out=$("$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/sandbox_money.steps" 2>"$data/err") || {
    echo "the sandbox money script failed:"; cat "$data/err"; exit 1; }
echo "$out" | grep '"clips"' | head -1 | grep -q '"not enough coin"' || { echo "no \"not enough\" sound on a start without red units"; echo "$out"; exit 1; }
echo "sandbox money scenario passed"
