#!/usr/bin/env bash
# Reward code 3: the victory panel's video pays the offer of that victory.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
"$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/campaign_victory_video.steps" >/dev/null 2>"$data/err" || {
    echo "the victory video script failed:"; grep -i error "$data/err"; exit 1; }
echo "victory video scenario passed"
