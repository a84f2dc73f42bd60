#!/usr/bin/env bash
# Campaign levels played through the pointer and clicks: a won level 1 that goes on to
# level 2, a lost level 1 that leaves progress alone, the last level that leads to
# "End screen", the house ads of a level, and a won level 1 replayed from the victory
# panel. Each starts from an empty store.
set -euo pipefail
exe=$1; src=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
for name in campaign_win campaign_lose campaign_last_level campaign_ads campaign_replay; do
    mkdir -p "$work/$name/armies"
    # The last level is won with the planned army, saved where "Load army" looks for it.
    cp "$src/tools/armies/planned-late-levels.json" "$work/$name/armies/level 24.json"
    if ! "$exe" --headless --data-dir "$work/$name" --script "$src/tests/scenarios/$name.steps" >"$work/$name.out" 2>"$work/$name.err"; then
        echo "$name failed:"; grep -i "error" "$work/$name.err" | tail -5; exit 1
    fi
done
grep -q "Show normal ads" "$work/campaign_lose.err" || { echo "the defeat did not ask for an interstitial"; exit 1; }
for line in "The ad was successfully shown." "The ad was skipped before reaching the end." "error: The ad failed to be shown."; do
    grep -qF "$line" "$work/campaign_ads.err" || { echo "no \"$line\" in the ads run"; exit 1; }
done
# Without the ad network the level plays the same and no banner shows.
cat > "$work/no_ads.steps" <<'STEPS'
{"do": "load", "scene": "Meadow"}
{"do": "seconds", "s": 3}
{"do": "ads", "expect": {"supported": false, "initialized": false, "banner": false}}
{"do": "expect", "active": "Ad overlay", "equals": false}
STEPS
mkdir -p "$work/no_ads"
"$exe" --headless --no-ads --data-dir "$work/no_ads" --script "$work/no_ads.steps" >/dev/null 2>"$work/no_ads.err" ||
    { echo "no-ads run failed:"; cat "$work/no_ads.err"; exit 1; }
grep -q "Rivo ads ini state : False" "$work/no_ads.err" || { echo "no ads log line"; exit 1; }
echo "campaign scenarios passed"
