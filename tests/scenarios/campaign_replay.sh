#!/usr/bin/env bash
# The victory panel's Replay plays the level just won again, keeping what the victory
# unlocked.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
"$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/campaign_replay.steps" >/dev/null 2>"$data/err" || {
    echo "the replay script failed:"; grep -i error "$data/err"; exit 1; }
echo "replay scenario passed"
