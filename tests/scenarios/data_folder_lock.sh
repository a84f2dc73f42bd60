#!/usr/bin/env bash
# Two games on one data folder: while a game runs, a second one started on its folder is
# refused with one line and exit code 2 and changes nothing; once the first has ended the
# store holds what it wrote, and a second game then buys on top of it. A game killed with
# SIGKILL leaves the folder free for the next.
#
# The first game holds the folder as long as the test wants: its driver prints more than
# a pipe holds, and the test reads the pipe only once the second game has been refused.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d)
holder=
cleanup() { [ -z "$holder" ] || kill -KILL "$holder" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
data="$tmp/data"

# Ten purchases of 100 sandbox coins at 10 diamonds each, then enough lines to fill a pipe.
{
  printf '{"do": "load", "scene": "Sandbox"}\n{"do": "seconds", "s": 1.5}\n'
  for i in $(seq 1 10); do
    printf '{"do": "uiClick", "path": "Canvas/Coins/More coins"}\n{"do": "frames", "n": 20}\n'
    printf '{"do": "uiClick", "path": "Canvas/HUD/Gem or video/Use gems"}\n{"do": "seconds", "s": 1.2}\n'
  done
  printf '{"do": "getPref", "key": "diamond"}\n'
  for i in $(seq 1 4000); do printf '{"do": "getPref", "key": "coins_SB"}\n'; done
} > "$tmp/buy.steps"
expect_store() {  # diamonds, sandbox coins
  printf '{"do": "expect", "pref": "diamond", "equals": %s}\n{"do": "expect", "pref": "coins_SB", "equals": %s}\n' "$1" "$2" > "$tmp/check.steps"
  "$exe" --headless --data-dir "$data" --script "$tmp/check.steps" 2>"$tmp/check-err" >/dev/null \
    || { echo "the store does not hold $1 diamonds and $2 coins:"; cat "$tmp/check-err"; exit 1; }
}
start_holder() {  # runs the purchases on $data and returns once they are made: diamonds after them
  rm -f "$tmp/pipe"; mkfifo "$tmp/pipe"
  "$exe" --headless --data-dir "$data" --script "$tmp/buy.steps" >"$tmp/pipe" 2>"$tmp/holder-err" &
  holder=$!
  exec 3<"$tmp/pipe"
  local first
  IFS= read -r -t 60 first <&3 || { echo "the first game printed nothing"; cat "$tmp/holder-err"; exit 1; }
  [ "$first" = "{\"pref\":\"diamond\",\"value\":$1}" ] || { echo "the first game's purchases: $first"; cat "$tmp/holder-err"; exit 1; }
}
second_is_refused() {
  set +e; timeout 60 "$exe" --headless --data-dir "$data" --script "$tmp/buy.steps" >"$tmp/out2" 2>"$tmp/err2"; rc=$?; set -e
  [ "$rc" -eq 2 ] || { echo "the second game on a folder in use: exit code $rc, wanted 2"; cat "$tmp/err2"; exit 1; }
  [ "$(grep -c . "$tmp/err2")" -eq 1 ] && grep -qF "error: Data folder $data is in use by another running game" "$tmp/err2" \
    || { echo "the second game's refusal:"; cat "$tmp/err2"; exit 1; }
  [ ! -s "$tmp/out2" ] || { echo "the refused game ran its script"; exit 1; }
}

printf '{"do": "setPref", "key": "diamond", "int": 1000}\n' > "$tmp/seed.steps"
"$exe" --headless --data-dir "$data" --script "$tmp/seed.steps" 2>/dev/null

start_holder 900
second_is_refused
cat <&3 >/dev/null; exec 3<&-
wait "$holder" || { echo "the first game failed:"; cat "$tmp/holder-err"; exit 1; }
holder=
expect_store 900 1460
# The folder is free again: the second game's purchases come on top of the first's.
"$exe" --headless --data-dir "$data" --script "$tmp/buy.steps" >/dev/null 2>"$tmp/err2" \
  || { echo "the second game after the first:"; cat "$tmp/err2"; exit 1; }
expect_store 800 2460

# A game killed while it holds the folder leaves it usable.
start_holder 700
kill -KILL "$holder"; wait "$holder" 2>/dev/null || true; holder=
exec 3<&-
"$exe" --headless --data-dir "$data" --frames 3 >/dev/null 2>"$tmp/err3" \
  || { echo "the folder after a killed game:"; cat "$tmp/err3"; exit 1; }
! grep -q '^error' "$tmp/err3" || { echo "errors after a killed game:"; cat "$tmp/err3"; exit 1; }
expect_store 700 3460
echo "data folder lock scenario passed"
