#!/usr/bin/env bash
# The README's example command lines stay true: each is accepted by the game (read with
# --help after it, so nothing runs, while a bad argument anywhere would still fail), and
# every army file they name exists.
set -euo pipefail
exe=$1; src=$2
failed=0
examples=0
while IFS= read -r line; do
  command=${line%%  #*}
  rest=${command#*/vexhold}
  eval "args=($rest)"
  examples=$((examples + 1))
  set +e; out=$(cd "$src" && "$exe" "${args[@]}" --help 2>&1 >/dev/null); rc=$?; set -e
  [ "$rc" -eq 0 ] || { echo "README example refused ($rc): $command"; echo "  $out"; failed=1; }
  for ((i = 0; i < ${#args[@]}; i++)); do
    if [ "${args[$i]}" = --army ] && [ ! -f "$src/${args[$((i + 1))]}" ]; then
      echo "README example names a missing army file: $command"; failed=1
    fi
  done
done < <(grep -E '^    \./build(-play)?/vexhold( |$)' "$src/README.md")
[ "$examples" -gt 0 ] || { echo "no example command lines found in the README"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "README examples scenario passed: $examples command lines"
