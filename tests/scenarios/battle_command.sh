#!/usr/bin/env bash
# `vexhold battle`: a whole headless battle prints one JSON line; the same seed gives the
# same battle; an army file is used; bad arguments and files are refused with exit 2.
set -euo pipefail
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

first=$("$exe" battle --level 2 --seed 7 2>/dev/null)
second=$("$exe" battle --level 2 --seed 7 2>/dev/null)
echo "$first" | grep -q '"winner":"\(Knight\|Enemy\|none\)"' || { echo "no winner in: $first"; exit 1; }
echo "$first" | grep -q '"end":"\(side gone\|time limit\)"' || { echo "no end in: $first"; exit 1; }
echo "$first" | grep -q '"survivors":{"Enemy":[0-9]*,"Knight":[0-9]*}' || { echo "no survivors in: $first"; exit 1; }
[ "$first" = "$second" ] || { echo "same seed, different battles:"; echo "$first"; echo "$second"; exit 1; }

# Each of several runs is the battle its seed gives on its own.
second=$("$exe" battle --level 10 --runs 2 2>/dev/null | sed -n 2p)
alone=$("$exe" battle --level 10 --seed 2 2>/dev/null)
[ "$second" = "$alone" ] || { echo "the second of two runs differs from its seed alone:"; echo "$second"; echo "$alone"; exit 1; }

# Three Swordsmen against the first level's army: the file decides the Knight side.
cat > "$tmp/army.json" <<'ARMY'
{"units": [{"unit": "Swordsman", "position": [21, 1]}, {"unit": "Swordsman", "position": [21, 3]},
           {"unit": "Swordsman", "position": [21, -1]}]}
ARMY
out=$("$exe" battle --level 1 --army "$tmp/army.json" --spread off 2>/dev/null)
echo "$out" | grep -q '"units":{"Enemy":7,"Knight":3}' || { echo "army file not used: $out"; exit 1; }

# A fixed army plays the same battle on every seed; jitter makes each seed its own layout.
plain=$("$exe" battle --level 1 --army "$tmp/army.json" --runs 2 2>/dev/null | grep winner | sed 's/"seed":[0-9]*//')
[ "$(echo "$plain" | sort -u | wc -l)" -eq 1 ] || { echo "a fixed army differs between seeds:"; echo "$plain"; exit 1; }
jittered=$("$exe" battle --level 1 --army "$tmp/army.json" --jitter 3 --runs 3 2>/dev/null | grep winner | sed 's/"seed":[0-9]*//')
[ "$(echo "$jittered" | sort -u | wc -l)" -gt 1 ] || { echo "jitter changed nothing:"; echo "$jittered"; exit 1; }

runs=$("$exe" battle --level 1 --runs 3 2>/dev/null | tail -1)
echo "$runs" | grep -q '"runs":3' && echo "$runs" | grep -q '"winRate":' || { echo "no win rate: $runs"; exit 1; }

expect_refused() {
  set +e; "$exe" "$@" >/dev/null 2>"$tmp/err"; rc=$?; set -e
  [ "$rc" -eq 2 ] || { echo "$* gave $rc"; cat "$tmp/err"; exit 1; }
}
expect_refused battle
expect_refused battle --level 0
expect_refused battle --level 1 --spread maybe
expect_refused battle --level 999
grep -q "there is no level 999" "$tmp/err" || { cat "$tmp/err"; exit 1; }
expect_refused battle --level 1 --runs x
expect_refused battle --level 1 --jitter -1
expect_refused battle --level 1 --jitter far
echo '{"units": [{"unit": "Swordsman"}]}' > "$tmp/bad.json"
expect_refused battle --level 1 --army "$tmp/bad.json"
grep -q "bad.json:1: field 'units/0': expected a position" "$tmp/err" || { cat "$tmp/err"; exit 1; }
echo "battle command scenario passed"
