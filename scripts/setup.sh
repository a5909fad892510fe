#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need, only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang-format ccache
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libopenal-dev libmpg123-dev libmp3lame-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  libpng-dev libcairo2-dev nlohmann-json3-dev libpugixml-dev libutfcpp-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # scripts/room-shots.sh: the contact sheets (montage)
  imagemagick
  # the install check validates the menu entry and the metadata with the desktops' own tools
  desktop-file-utils appstream
  fonts-dejavu-core fonts-noto-core fonts-courier-prime fonts-comic-neue fonts-liberation2
  # benchmarks only: Allegro 5 in bench/sprites, and an X display for it
  liballegro5-dev xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
