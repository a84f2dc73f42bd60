#!/usr/bin/env bash
# The string build settings become C string literals: configuring refuses a value that
# would break the build or cut it short, with one line naming the setting and the
# character, and accepts an ordinary one. Configure only, in a scratch build folder.
set -euo pipefail
src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

configure() {  # setting, value; leaves the exit code in $rc and the errors in $tmp/err
  rm -rf "$tmp/build"
  set +e
  cmake -S "$src" -B "$tmp/build" -G Ninja -DVEXHOLD_BUILD_TESTS=OFF -DVEXHOLD_BUILD_BENCH=OFF \
    -DVEXHOLD_BUILD_TOOLS=OFF -DVEXHOLD_LINK_CHECKS=OFF "-D$1=$2" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
}

failed=0
tab=$(printf '\t')
# setting | value | what the one error line says after the setting's name
while IFS='|' read -r setting value says; do
  [ -n "$setting" ] || continue
  [ "$value" != TAB ] || value="a${tab}b"
  configure "$setting" "$value"
  line="The build setting $setting holds $says; build settings cannot hold \" ; # \\ or control characters"
  if [ "$rc" -eq 0 ] || [ "$(grep -cF -- "$line" "$tmp/err")" -ne 1 ]; then
    echo "$setting=$value: configure gave $rc, wanted a failure with the line: $line"
    sed 's/^/  err: /' "$tmp/err"
    failed=1
  fi
done <<'TABLE'
VEXHOLD_STORE_LINK_PREFIX|https://example.org/"app|the character '"'
VEXHOLD_STORE_LINK_PREFIX|a;b|the character ';'
VEXHOLD_STORE_LINK_PREFIX|https://example.org/#id=|the character '#'
VEXHOLD_STORE_LINK_PREFIX|a\b|the character '\'
VEXHOLD_STORE_LINK_PREFIX|TAB|a control character (0x09)
VEXHOLD_APP_ID|game"vexhold|the character '"'
VEXHOLD_TEST_BUILD_ID|game.vexhold;test|the character ';'
TABLE

# An ordinary link prefix and identifiers configure.
configure VEXHOLD_STORE_LINK_PREFIX 'https://example.org/store?app=1&id='
[ "$rc" -eq 0 ] || { echo "an ordinary link prefix failed to configure:"; cat "$tmp/err"; failed=1; }
grep -q '^VEXHOLD_STORE_LINK_PREFIX:STRING=https://example.org/store?app=1&id=$' "$tmp/build/CMakeCache.txt" ||
  { echo "the link prefix did not reach the cache"; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "build settings scenario passed"
