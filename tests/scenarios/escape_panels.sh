#!/usr/bin/env bash
# Esc over the pop-up panels of a level and of the sandbox closes the top panel first.
set -euo pipefail
exe=$1; src=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
for name in escape_campaign escape_sandbox; do
    mkdir -p "$work/$name"
    "$exe" --headless --data-dir "$work/$name" --script "$src/tests/scenarios/$name.steps" >/dev/null 2>"$work/$name.err" || {
        echo "$name failed:"; grep -i error "$work/$name.err" | tail -5; exit 1; }
done
echo "escape scenarios passed"
