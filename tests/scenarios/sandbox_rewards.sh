#!/usr/bin/env bash
# Rewarded videos in the sandbox: what codes 2, 4 and 5 pay after a video watched to its
# end, and that a skipped one pays nothing.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
"$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/sandbox_rewards.steps" >"$data/out" 2>"$data/err" || {
    echo "the sandbox rewards script failed:"; grep -i error "$data/err"; exit 1; }
grep -q "The ad was skipped before reaching the end." "$data/err" "$data/out" || { echo "no skipped video"; exit 1; }
# The log folds a line repeated within a second into one line with a count.
shown=$(cat "$data/err" "$data/out" | awk '/The ad was successfully shown\.$/ { n++ }
    /The ad was successfully shown\. \(repeated [0-9]+ times?\)$/ { n += $(NF - 1) } END { print n + 0 }')
[ "$shown" -eq 3 ] || { echo "not three finished videos but $shown"; exit 1; }
echo "sandbox rewards scenario passed"
