#!/usr/bin/env bash
# Installs the Debian packages Vexhold builds and runs with, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libbullet-dev librecast-dev libstb-dev nlohmann-json3-dev
  libsqlite3-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
  # content generators and the scenario checks
  python3
  # sanitizer build and fuzz targets (tools/sanitize.sh, tools/fuzz.sh); store kill test
  clang libclang-rt-14-dev llvm sqlite3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
