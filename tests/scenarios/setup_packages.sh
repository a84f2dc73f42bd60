#!/usr/bin/env bash
# tools/setup.sh against a stand-in apt: the play set leaves out the developer packages,
# the full set holds both; without root or sudo it names the missing packages and the
# command that installs them and stops, installing nothing.
set -euo pipefail
src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
bash=$(command -v bash)
mkdir -p "$tmp/bin" "$tmp/sudo"
ln -s "$(command -v grep)" "$tmp/bin/grep"
cat >"$tmp/bin/dpkg-query" <<EOF
#!$bash
[ -e "$tmp/all-installed" ] && printf 'install ok installed'
exit 0
EOF
cat >"$tmp/bin/apt-get" <<EOF
#!$bash
echo "\$*" >>"$tmp/apt.log"
[ ! -e "$tmp/apt-fails" ]
EOF
cat >"$tmp/bin/id" <<EOF
#!$bash
echo 1000
EOF
cat >"$tmp/sudo/sudo" <<EOF
#!$bash
echo sudo >>"$tmp/apt.log"
exec "\$@"
EOF
chmod +x "$tmp/bin/"* "$tmp/sudo/sudo"

failed=0
setup() {  # with sudo or without, then setup.sh's arguments; sets $rc, $tmp/err, $tmp/apt.log
  local path=$tmp/bin
  [ "$1" = without ] || path=$tmp/sudo:$tmp/bin
  shift
  rm -f "$tmp/apt.log"; touch "$tmp/apt.log"
  set +e; PATH=$path "$bash" "$src/tools/setup.sh" "$@" >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
}
expect() {  # what, condition...
  local what=$1; shift
  if ! "$@"; then
    echo "setup: $what"; sed 's/^/  out: /' "$tmp/out"; sed 's/^/  err: /' "$tmp/err"; sed 's/^/  apt: /' "$tmp/apt.log"
    failed=1
  fi
}
installs() { grep -q "^install .* $1\( \|$\)" "$tmp/apt.log"; }
leaves_out() { ! grep -q " $1\( \|$\)" "$tmp/apt.log"; }

setup without play
expect "without sudo: exit code $rc, wanted 1" [ "$rc" -eq 1 ]
expect "without sudo it ran apt-get" [ ! -s "$tmp/apt.log" ]
expect "without sudo it does not name the missing packages" grep -q '^setup: missing Debian packages: cmake ninja-build .*libsdl2-dev' "$tmp/err"
expect "without sudo it does not name the install command" \
  grep -q '^setup: installing them needs root; as root, run: apt-get update && apt-get install --no-install-recommends cmake .*fonts-dejavu-core$' "$tmp/err"
expect "the play set holds a developer package" bash -c "! grep -q 'libgtest-dev\|clang\|xvfb' '$tmp/err'"

setup with play
expect "play with sudo: exit code $rc, wanted 0" [ "$rc" -eq 0 ]
expect "play does not install through sudo" grep -qx sudo "$tmp/apt.log"
for p in cmake libsdl2-dev libbullet-dev libgl1-mesa-dri; do expect "play does not install $p" installs "$p"; done
for p in libgtest-dev libbenchmark-dev clang xvfb python3; do expect "play installs the developer package $p" leaves_out "$p"; done

setup with
expect "the full set: exit code $rc, wanted 0" [ "$rc" -eq 0 ]
for p in cmake libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb clang libclang-rt-14-dev llvm sqlite3; do
  expect "the full set does not install $p" installs "$p"
done

touch "$tmp/apt-fails"
setup with play
expect "a failed install: exit code $rc, wanted 1" [ "$rc" -eq 1 ]
expect "a failed install does not say what to run" grep -q '^setup: could not install: cmake .*; as root, run: apt-get update && apt-get install' "$tmp/err"
rm "$tmp/apt-fails"

touch "$tmp/all-installed"
setup without play
expect "nothing missing: exit code $rc, wanted 0" [ "$rc" -eq 0 ]
expect "nothing missing, yet it ran apt-get" [ ! -s "$tmp/apt.log" ]

setup with everything
expect "an unknown set: exit code $rc, wanted 2" [ "$rc" -eq 2 ]

[ "$failed" -eq 0 ] || exit 1
echo "setup scenario passed"
