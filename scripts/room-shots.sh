#!/usr/bin/env bash
# Pictures of every registered room of a level, each as it shows after its init:
#   scripts/room-shots.sh LEVEL [OUT_DIR]     (default OUT_DIR: build/room-shots/LEVEL)
set -euo pipefail
cd "$(dirname "$0")/.."
level=${1:?usage: scripts/room-shots.sh LEVEL [OUT_DIR]}
out=${2:-build/room-shots/$level}
cmake --preset release >/dev/null
cmake --build --preset release --target playtest content >/dev/null
mkdir -p "$out"
script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat >"$script" <<SCRIPT
boot
scene Level $level
until room 1 10
shoot rooms $(cd "$out" && pwd)
SCRIPT
build/release/tests/playtest/playtest --gl --size 480x768 "$script"
ls "$out"/*.png
