#!/usr/bin/env bash
# Files handed to the game that are not files to read or write: a folder, a FIFO, a
# device, a sparse 2 GB file. Each is refused at once with one line and exit code 2;
# nothing blocks (each run is under a timeout) or reads gigabytes.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkfifo "$tmp/fifo"
mkdir "$tmp/folder"
truncate -s 2G "$tmp/big.json"

refused() {  # text the one error line holds, then the arguments
  local want=$1; shift
  set +e; timeout 20 "$exe" "$@" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
  [ "$rc" -ne 124 ] || { echo "$*: still running after 20 s"; exit 1; }
  [ "$rc" -eq 2 ] || { echo "$*: exit code $rc, wanted 2"; cat "$tmp/err"; exit 1; }
  [ "$(grep -c . "$tmp/err")" -eq 1 ] || { echo "$*: wanted one line"; cat "$tmp/err"; exit 1; }
  grep -qF -- "$want" "$tmp/err" || { echo "$*: the line does not say: $want"; cat "$tmp/err"; exit 1; }
}
game() { refused "$1" --headless --data-dir "$tmp/data" --frames 3 "${@:2}"; }

game "script $tmp/folder: cannot be read (it is a directory, not a file)" --script "$tmp/folder"
game "script $tmp/fifo: cannot be read (it is not a regular file" --script "$tmp/fifo"
game "script /dev/zero: cannot be read (it is not a regular file" --script /dev/zero
game "script $tmp/big.json: cannot be read (it is larger than 4 MB" --script "$tmp/big.json"
game "the log file $tmp/fifo cannot be written (it is not a regular file" --log "$tmp/fifo"
game "the log file /dev/zero cannot be written (it is not a regular file" --log /dev/zero
game "the log file $tmp/folder cannot be written" --log "$tmp/folder"
game "the log file $tmp/missing/a\\nb cannot be written" --log "$tmp/missing/a"$'\n'"b"
refused "$tmp/fifo: cannot be read (it is not a regular file" battle --level 1 --army "$tmp/fifo"
refused "cannot be read (it is not a regular file" battle --level 1 --army /dev/zero
refused "cannot be read (it is a directory, not a file)" battle --level 1 --army "$tmp/folder"
refused "big.json: cannot be read (it is larger than 4 MB" battle --level 1 --army "$tmp/big.json"

# A FIFO with a reader waiting at its other end is refused as a log all the same.
sleep 30 <"$tmp/fifo" & reader=$!
game "the log file $tmp/fifo cannot be written (it is not a regular file" --log "$tmp/fifo"
kill "$reader" 2>/dev/null || true; wait "$reader" 2>/dev/null || true

# A 2 GB template is refused by its size, before it is read: the game stops at once.
cp -r "$src/content" "$tmp/content"
truncate -s 2G "$tmp/content/resources/Knights/Archer.json"
set +e; timeout 20 "$exe" --headless --content "$tmp/content" --data-dir "$tmp/data" --frames 3 >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
[ "$rc" -eq 2 ] || { echo "2 GB template: exit code $rc, wanted 2"; cat "$tmp/err"; exit 1; }
[ "$(grep -c 'Knights/Archer.json' "$tmp/err")" -eq 1 ] && grep -q 'Archer.json: cannot be read (it is larger than 16 MB (it holds 2048 MB))' "$tmp/err" \
  || { echo "2 GB template:"; cat "$tmp/err"; exit 1; }
echo "special files scenario passed"
