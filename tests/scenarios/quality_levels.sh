#!/usr/bin/env bash
# The quality level chosen in the settings screen decides what no control covers (render
# scale, particle budget, detail distances, shadow-map size); the stored choice of a
# control (here 2x anti-aliasing) still goes on top of either level.
set -euo pipefail
exe=$1; src=$2
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
out=$("$exe" --headless --data-dir "$data" --script "$src/tests/scenarios/quality_levels.steps" 2>"$data/err") \
  || { echo "quality_levels.steps failed:"; cat "$data/err"; exit 1; }
low=$(echo "$out" | grep '"quality":"Very Low"' || true)
ultra=$(echo "$out" | grep '"quality":"Ultra"' || true)
[ -n "$low" ] && [ -n "$ultra" ] || { echo "both levels should be reported: $out"; exit 1; }
for want in '"renderScale":0.5' '"particleBudget":600' '"shadowResolution":512' '"detailDistance":500.0' \
            '"shadowDetailDistance":250.0' '"antiAliasing":2'; do
  echo "$low" | grep -q "$want" || { echo "Very Low: $want is not in force: $low"; exit 1; }
done
for want in '"renderScale":1.0' '"particleBudget":30000' '"shadowResolution":4096' '"detailDistance":0.0' \
            '"shadowDetailDistance":0.0' '"antiAliasing":2'; do
  echo "$ultra" | grep -q "$want" || { echo "Ultra: $want is not in force: $ultra"; exit 1; }
done
echo "quality levels scenario passed"
