#!/usr/bin/env bash
# Runs every content generator in tools/, in the order their inputs need: the units before
# the portraits drawn from them, the level table before the level scenes whose grid follows
# it. With no argument it rewrites content/ in place; with OUT it copies content/ to OUT
# and writes the generated files into that copy, leaving content/ alone.
#
#   tools/make_content.sh [OUT]      (needs a built build/: make_sounds and make_portraits;
#                                     VEXHOLD_BUILD_DIR names another build folder)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: tools/make_content.sh [OUT]  (needs build/make_sounds and build/make_portraits: ninja -C build)"
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
case "${1:-}" in -h|--help) echo "$usage"; exit 0 ;; esac
build="${VEXHOLD_BUILD_DIR:-$repo/build}"
for cmd in python3 xvfb-run; do
    command -v "$cmd" >/dev/null || { echo "make_content: $cmd is missing; bash tools/test.sh installs it" >&2; exit 2; }
done
for tool in make_sounds make_portraits; do
    [ -x "$build/$tool" ] || { echo "make_content: $build/$tool is missing; build it first (ninja -C build)" >&2; exit 2; }
done

if [ $# -eq 1 ]; then
    out="$1"
    if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
        echo "make_content: $out is not empty; name a new or empty folder" >&2
        exit 2
    fi
    mkdir -p "$out"
    cp -a "$repo/content/." "$out/"
    root="$(cd "$out" && pwd)"
else
    root="$repo/content"
fi
export VEXHOLD_CONTENT_ROOT="$root"

cd "$repo"
for gen in make_units make_levels make_battlefield make_level_scenes make_icons make_menu make_hud \
           make_sandbox make_touch_pad; do
    python3 "tools/$gen.py" > /dev/null
done
"$build/make_sounds" "$root/resources/Sounds" > /dev/null
xvfb-run -a "$build/make_portraits" "$root" > /dev/null
echo "make_content: content written to $root"
