#!/usr/bin/env bash
# The sanitizer build: everything compiled with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (and the libFuzzer targets beside it) into build-asan/; then
# the whole test suite there, and one battle of every level. Leaks that the system's GL
# and D-Bus libraries keep are suppressed in tools/sanitizers/lsan.supp; nothing else is.
#   bash tools/sanitize.sh            build, test, battles (every level)
#   bash tools/sanitize.sh --build    build only (tools/fuzz.sh uses it)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
# -O1 with line tables: quick to build, fast enough to run, and every report names its line.
# The layering link checks are the plain build's business.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DVEXHOLD_SANITIZE=ON -DVEXHOLD_FUZZ=ON -DVEXHOLD_BUILD_BENCH=OFF -DVEXHOLD_BUILD_TOOLS=OFF \
  -DVEXHOLD_LINK_CHECKS=OFF "${launcher[@]}" >/dev/null
ninja -C build-asan
[ "${1:-}" = "--build" ] && exit 0

here=$PWD
export SDL_AUDIODRIVER=dummy VEXHOLD_NO_BROWSER=1
export ASAN_OPTIONS=detect_leaks=1:exitcode=86:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$here/tools/sanitizers/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/tools/sanitizers/ubsan.supp
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1920x1080x24")

cd build-asan
"${display[@]}" ctest --output-on-failure -j "$(nproc)"

# One battle of every level; a sanitizer finding ends the run with its exit code.
levels=$( (./vexhold battle --level 100000 2>&1 || true) | grep -o 'the level table has [0-9]*' | grep -o '[0-9]*$' || true)
[ -n "$levels" ] && [ "$levels" -gt 0 ] || { echo "sanitize: cannot read the number of levels"; exit 1; }
battle() {  # one level; prints nothing when it is clean
  if ! out=$(./vexhold battle --level "$1" 2>"battle-$1.err"); then
    echo "level $1 failed:"; cat "battle-$1.err"; return 1
  fi
  echo "$out" | grep -q '"winner":' || { echo "level $1 printed no result"; return 1; }
}
export -f battle
set +e
# VEXHOLD_SANITIZE_LEVELS="1 12 24" plays only those levels (CI takes a sample to stay quick).
chosen=${VEXHOLD_SANITIZE_LEVELS:-$(seq 1 "$levels")}
levels=$(echo $chosen | wc -w)
printf '%s\n' $chosen | xargs -P "$(nproc)" -I{} bash -c 'battle {}' > battles.log 2>&1
set -e
failed=$(grep -c '^level .* \(failed\|printed no result\)' battles.log || true)
cat battles.log
echo "sanitized battles: $levels levels, $((levels - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
