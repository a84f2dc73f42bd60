#!/usr/bin/env bash
# Scripts with values of the wrong kind end the game with one error line naming the
# script line and exit code 2, whether the value is caught when the script is read or by
# the step itself; they never abort.
set -euo pipefail
exe=$1
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
check() {  # step line, text the error line holds
    printf '%s\n%s\n' '{"do": "frames", "n": 2}' "$1" > "$data/bad.steps"
    set +e; "$exe" --headless --data-dir "$data/store" --scene Demo --script "$data/bad.steps" >/dev/null 2>"$data/err"; rc=$?; set -e
    [ "$rc" -eq 2 ] || { echo "$1: exit code $rc, wanted 2"; cat "$data/err"; exit 1; }
    lines=$(grep -c "error" "$data/err" || true)
    [ "$lines" -eq 1 ] || { echo "$1: $lines error lines, wanted 1"; cat "$data/err"; exit 1; }
    grep -q "bad.steps:2: .*$2" "$data/err" || { echo "$1: the error line does not say \"$2\""; cat "$data/err"; exit 1; }
}
check '{"do":"setPref","key":"k","int":"x"}' '"int" must be a whole number'
check '{"do":"setPref","key":"k","int":1e30}' '"int" must be a whole number'
check '{"do":"seconds","s":1e300}' '"s" must be a number'
check '{"do":"getPref","key":5}' '"key" must be a string'
check '{"do":"key","name":"space","action":5}' 'step "key"'
check '{"do":"pointer","x":10,"y":10,"action":["click"]}' 'step "pointer"'
check '{"do":"load"}' 'load: "scene" is missing'
# Steps that cannot do what they say end the script with exit code 1 and one error line.
fails() {  # step line, text the error line holds
    printf '%s\n%s\n' '{"do": "frames", "n": 2}' "$1" > "$data/bad.steps"
    set +e; "$exe" --headless --data-dir "$data/store" --scene Demo --script "$data/bad.steps" >/dev/null 2>"$data/err"; rc=$?; set -e
    [ "$rc" -eq 1 ] || { echo "$1: exit code $rc, wanted 1"; cat "$data/err"; exit 1; }
    [ "$(grep -c "error" "$data/err")" -eq 1 ] || { echo "$1: wanted one error line"; cat "$data/err"; exit 1; }
    grep -q -- "$2" "$data/err" || { echo "$1: the error line does not say \"$2\""; cat "$data/err"; exit 1; }
}
fails '{"do":"load","scene":"Nowhere"}' 'Scene "Nowhere" is not in the build list'
fails '{"do":"ads","expect":null}' 'bad.steps:2: ads: "expect" must name the states it checks'
fails '{"do":"ads","expect":{}}' 'bad.steps:2: ads: "expect" must name the states it checks'
echo "bad script values refused"
