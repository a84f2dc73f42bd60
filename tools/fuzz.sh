#!/usr/bin/env bash
# Runs each libFuzzer target for a while, from seed corpora made of the game's content:
#   bash tools/fuzz.sh            60 seconds per target (CI runs 10: .ci/run)
#   bash tools/fuzz.sh 3600       an hour per target
#   bash tools/fuzz.sh 600 fuzz_json   one target
# Corpora grow in build-asan/fuzz-corpus/<target>/ and are kept between runs; a crash
# leaves its input in build-asan/fuzz-crashes/ and ends the run with exit 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_json fuzz_content fuzz_driver)
bash tools/sanitize.sh --build
here=$PWD
out=build-asan
mkdir -p "$out/fuzz-crashes"

seed() {  # target, then the files to seed it with
  local dir="$out/fuzz-corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do cp "$f" "$dir/seed-$(cksum < "$f" | cut -d' ' -f1)"; done
}
mapfile -t json < <(find content tests/fixtures -name '*.json' -size -64k)
mapfile -t assets < <(find content/resources -name '*.json' -size -64k)
seed fuzz_json "${json[@]}"
seed fuzz_content "${assets[@]}"
seed fuzz_driver tests/scenarios/*.steps
# Each step of the scripts on its own as well: short seeds mutate faster.
n=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  printf '%s\n' "$line" > "$out/fuzz-corpus/fuzz_driver/line-$n"; n=$((n + 1))
done < <(cat tests/scenarios/*.steps)

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$here/tools/sanitizers/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/tools/sanitizers/ubsan.supp
status=0
for t in "${targets[@]}"; do
  log="$out/fuzz-$t.log"
  set +e
  "$out/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=16384 -timeout=20 -rss_limit_mb=3000 \
    -artifact_prefix="$out/fuzz-crashes/$t-" "$out/fuzz-corpus/$t" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  crashes=$(ls "$out/fuzz-crashes" | grep -c "^$t-" || true)
  echo "$t: ${runs:-0} runs in $seconds s, corpus $(ls "$out/fuzz-corpus/$t" | wc -l) inputs, crashes: $crashes"
  if [ "$rc" -ne 0 ]; then
    echo "$t failed (exit $rc); the end of its log:"; tail -40 "$log"; status=1
  fi
done
exit "$status"
