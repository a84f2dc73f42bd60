#!/usr/bin/env bash
# Installs the Debian 12 packages Vexhold needs, when any is missing:
#   bash tools/setup.sh play   what building and playing the game needs
#   bash tools/setup.sh        that and the developer tools: tests, benchmarks, the content
#                              generators, the sanitizer build and the fuzz targets
# Installing needs apt and root, or sudo; without either it names the missing packages and
# the command that installs them, and stops (exit 1) without building anything.
set -euo pipefail
play=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libbullet-dev librecast-dev libstb-dev nlohmann-json3-dev
  libsqlite3-dev libfmt-dev
  libgl1-mesa-dri fonts-dejavu-core
)
develop=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # window tests on a virtual display
  xvfb xauth
  # content generators and the scenario checks
  python3
  # sanitizer build and fuzz targets (tools/sanitize.sh, tools/fuzz.sh); store kill test
  clang libclang-rt-14-dev llvm sqlite3
)
case "${1:-develop}" in
  play) packages=("${play[@]}") ;;
  develop) packages=("${play[@]}" "${develop[@]}") ;;
  *) echo "setup: unknown package set \"$1\" (play or develop)" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "setup: this needs Debian 12 with apt; install the equivalents of: ${packages[*]}" >&2
  exit 1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
install="apt-get install --no-install-recommends ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: missing Debian packages: ${missing[*]}" >&2
    echo "setup: installing them needs root; as root, run: apt-get update && $install" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -qq || ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: could not install: ${missing[*]}; as root, run: apt-get update && $install" >&2
  exit 1
fi
