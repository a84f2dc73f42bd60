#!/usr/bin/env bash
# Two sandbox battles through pointer and click steps: "Red Win", then "Blue Win".
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
"$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/sandbox_battles.steps" >/dev/null 2>"$data/err" || {
    echo "the sandbox battles script failed:"; grep -i error "$data/err"; exit 1; }
echo "sandbox battles scenario passed"
