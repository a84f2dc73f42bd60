#!/usr/bin/env bash
# The committed content is what the generators in tools/ make: tools/make_content.sh writes
# it all into a copy, which must equal content/ file for file. Every JSON file that no
# generator writes says so on its first line, and none that a generator writes does.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mark='// Hand-written: not made by a generator in tools/.'

# The copy keeps the committed files' times, so what a generator wrote is newer than this.
touch "$tmp/before"
VEXHOLD_BUILD_DIR="$(dirname "$exe")" bash "$src/tools/make_content.sh" "$tmp/c" >"$tmp/log" 2>&1 ||
  { echo "tools/make_content.sh failed: $(tail -n1 "$tmp/log")"; cat "$tmp/log"; exit 1; }
if ! diff -rq "$src/content" "$tmp/c" >"$tmp/diff"; then
  echo "content/ is not what tools/make_content.sh makes ($(grep -c '' "$tmp/diff") differ): $(head -n3 "$tmp/diff" | paste -sd ';')"
  exit 1
fi

cd "$tmp/c"
[ -n "$(find . -name '*.json' -newer "$tmp/before" -print -quit)" ] ||
  { echo "tools/make_content.sh wrote no JSON file into $tmp/c"; exit 1; }
wrong=()
while IFS= read -r -d '' f; do
  first=$(head -n1 "$f")
  if [ "$f" -nt "$tmp/before" ]; then
    [ "$first" != "$mark" ] || wrong+=("content/${f#./} is made by a generator but its first line says it is hand-written")
  else
    [ "$first" = "$mark" ] || wrong+=("content/${f#./} is made by no generator and its first line is not \"$mark\"")
  fi
done < <(find . -name '*.json' -print0 | sort -z)
if [ ${#wrong[@]} -gt 0 ]; then
  printf '%s\n' "${wrong[@]}"
  exit 1
fi
