#!/usr/bin/env bash
# Pictures of every registered room of a level, each as it shows after its init, and a contact sheet of
# them on one page:
#   scripts/room-shots.sh LEVEL [OUT_DIR]   (default OUT_DIR: build/room-shots/LEVEL)
#       OUT_DIR/<level>_room<n>.png and the sheet OUT_DIR/<level>_sheet.png
#   scripts/room-shots.sh all [OUT_DIR]     (default OUT_DIR: build/room-shots)
#       every chapter's rooms in OUT_DIR/<level>/ and one sheet of all of them, a chapter a row, OUT_DIR/all.png
# The sheets need ImageMagick's montage (scripts/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:?usage: scripts/room-shots.sh LEVEL|all [OUT_DIR]}
levels=("$what")
if [ "$what" = all ]; then
  levels=(level1 level2 level3 level4 level5 level6 level7 level8 level9 level10 level11)
  out=${2:-build/room-shots}
else
  out=${2:-build/room-shots/$what}
fi
cmake --preset release >/dev/null
cmake --build --preset release --target playtest content >/dev/null
mkdir -p "$out"
script=$(mktemp)
trap 'rm -f "$script"' EXIT
echo boot >"$script"
for level in "${levels[@]}"; do
  dir=$out
  [ "$what" = all ] && dir=$out/$level
  mkdir -p "$dir"
  cat >>"$script" <<SCRIPT
scene Level $level
until room 1 10
shoot rooms $(cd "$dir" && pwd)
SCRIPT
done
build/release/tests/playtest/playtest --gl --size 480x768 "$script" >/dev/null

# A contact sheet: the rooms at a quarter of their area, each named under its picture.
# A blank tile (a chapter's row padded out) goes by the name "-" and gets no name under it.
sheet() {
  local to=$1 columns=$2 args=()
  shift 2
  for f in "$@"; do
    if [ "$f" = - ]; then args+=(-label '' "$blank"); else args+=(-label '%t' "$f"); fi
  done
  montage -font DejaVu-Sans -pointsize 14 -fill '#E8E0D0' "${args[@]}" -tile "${columns}x" \
    -geometry 240x384+6+6 -background '#1C1A20' "$to"
}
blank=$(mktemp --suffix=.png)
trap 'rm -f "$script" "$blank"' EXIT
convert -size 480x768 xc:'#1C1A20' "$blank"
if [ "$what" = all ]; then
  # A chapter a row: each row padded to the longest chapter with blank tiles.
  widest=0
  for level in "${levels[@]}"; do
    n=$(ls "$out/$level"/*.png | wc -l)
    ((n > widest)) && widest=$n
  done
  files=()
  for level in "${levels[@]}"; do
    mapfile -t rooms < <(ls "$out/$level"/*.png | sort -V)
    files+=("${rooms[@]}")
    for ((i = ${#rooms[@]}; i < widest; ++i)); do files+=(-); done
  done
  sheet "$out/all.png" "$widest" "${files[@]}"
  ls "$out"/all.png
else
  mapfile -t rooms < <(ls "$out/${what}"_room*.png | sort -V)
  sheet "$out/${what}_sheet.png" 4 "${rooms[@]}"
  ls "${rooms[@]}" "$out/${what}_sheet.png"
fi
