#!/usr/bin/env bash
# A campaign level played with touches only (see touch_campaign.steps), headless.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
if ! "$exe" --headless --touch --no-ads --data-dir "$data" --script "$src/tests/scenarios/touch_campaign.steps" >/dev/null 2>"$data/err"; then
    echo "the touch campaign script failed:"; grep -i error "$data/err" || tail -5 "$data/err"; exit 1
fi
# Without --touch, a first press that is a touch chooses touch play as well.
{ echo '{"do": "touch", "id": 0, "x": 10, "y": 10, "phase": "tap"}'; echo '{"do": "frames", "n": 3}';
  grep -v '^{"do": "load"' "$src/tests/scenarios/touch_campaign.steps" | sed '1i {"do": "load", "scene": "Meadow"}'; } > "$data/first_touch.steps"
mkdir "$data/fresh"
if ! "$exe" --headless --no-ads --data-dir "$data/fresh" --script "$data/first_touch.steps" >/dev/null 2>"$data/err"; then
    echo "a first touch did not choose touch play:"; grep -i error "$data/err" || tail -5 "$data/err"; exit 1
fi
grep -q "the first press was a touch" "$data/err" || { echo "no line for the first touch"; exit 1; }
echo "touch campaign scenario passed"
