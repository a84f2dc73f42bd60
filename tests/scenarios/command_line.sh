#!/usr/bin/env bash
# The command line of `vexhold` and of `vexhold battle`: a bad argument anywhere ends with
# exit code 2 and one error line that points at --help, even beside --help or --version;
# help and version print on stdout and exit 0; both helps name every battle option.
set -euo pipefail
exe=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

failed=0
# arguments | exit code | stdout lines | stderr lines | text the output holds
while IFS='|' read -r args code outLines errLines text; do
  [ -n "$args" ] || continue
  read -ra argv <<<"$args"
  set +e; timeout 60 "$exe" "${argv[@]}" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
  got="$rc|$(wc -l <"$tmp/out")|$(wc -l <"$tmp/err")"
  want="$code|$outLines|$errLines"
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" "$tmp/out" "$tmp/err"; then
    echo "vexhold $args: exit|stdout|stderr lines $got, wanted $want, holding: $text"
    sed 's/^/  out: /' "$tmp/out"; sed 's/^/  err: /' "$tmp/err"
    failed=1
  fi
done <<'TABLE'
--bogus                          |2|0|1|vexhold: unknown argument "--bogus"; try --help
--version --bogus                |2|0|1|vexhold: unknown argument "--bogus"; try --help
--help --frames ten              |2|0|1|vexhold: --frames needs a whole number of frames, not "ten"; try --help
--frames 3 --scene               |2|0|1|vexhold: --scene needs a scene name; try --help
--size 10x10                     |2|0|1|--size needs WIDTHxHEIGHT from 64x64 to 16384x16384, not "10x10"
--size 20000x600                 |2|0|1|from 64x64 to 16384x16384, not "20000x600"
--version                        |0|1|0|vexhold 0.1.0
--version --help                 |0|1|0|vexhold 0.1.0
--help                           |0|21|0|--no-ads
-h                               |0|21|0|usage: vexhold [options]
battle --bogus                   |2|0|1|vexhold battle: unknown argument "--bogus"; try vexhold battle --help
battle                           |2|0|1|vexhold battle: --level is required; try vexhold battle --help
battle --level 0                 |2|0|1|--level needs a level number from 1, not "0"
battle --level 1 --runs 0        |2|0|1|--runs needs a number from 1 to 10000, not "0"
battle --level 1 --jitter 30     |2|0|1|--jitter needs metres from 0 to 20, not "30"
battle --army --level 1          |2|0|1|vexhold battle: --army needs a file; try vexhold battle --help
battle --level 1 --content       |2|0|1|vexhold battle: --content needs a folder; try vexhold battle --help
battle --help --bogus            |2|0|1|unknown argument "--bogus"
battle --version --level x       |2|0|1|--level needs a level number from 1, not "x"
battle --help                    |0|12|0|usage: vexhold battle --level N
battle --level 1 --help          |0|12|0|--jitter M
battle --level 1 --seed 3 -h     |0|12|0|--content DIR
battle --version                 |0|1|0|vexhold 0.1.0
TABLE

# Both helps name every option the battle help describes, and the battle command knows
# each of them (none is an unknown argument).
"$exe" --help >"$tmp/help"
"$exe" battle --help >"$tmp/battle-help"
for option in $(grep -o '^  --[a-z-]*' "$tmp/battle-help"); do
  case $option in --help | --version) continue ;; esac
  named="\[$option "; [ "$option" != --level ] || named="battle --level N"
  grep -q -- "$named" "$tmp/help" || { echo "vexhold --help leaves out the battle option $option"; failed=1; }
  grep -q -- "^usage: .*$option" "$tmp/battle-help" || { echo "the battle usage line leaves out $option"; failed=1; }
  set +e; "$exe" battle "$option" 2>"$tmp/err" >/dev/null; set -e
  if grep -q "unknown argument" "$tmp/err"; then echo "vexhold battle does not know $option"; failed=1; fi
done
# An argument holding a line break is quoted with the break escaped: still one line.
for argv in "--bo"$'\n'"gus" "battle --level x"$'\n'"y"; do
  read -ra words <<<"${argv%%$'\n'*}"
  words[-1]+=$'\n'"${argv#*$'\n'}"
  set +e; "$exe" "${words[@]}" >/dev/null 2>"$tmp/err"; rc=$?; set -e
  if [ "$rc" -ne 2 ] || [ "$(wc -l <"$tmp/err")" -ne 1 ] || ! grep -qF '\n' "$tmp/err"; then
    echo "vexhold ${words[*]}: exit $rc, wanted 2 and one line with the break escaped"; sed 's/^/  err: /' "$tmp/err"; failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "command line scenario passed"
