#!/usr/bin/env bash
# The share of one core the game takes on the idle Menu in a real window: the release build under Xvfb,
# SDL on X11, Mesa's software rasterizer; utime + stime of the process (/proc/<pid>/stat) over the
# measured seconds, from 8 s after start (the splash and the Menu's fade are over by then).
# Usage: scripts/idle-cpu.sh [seconds, default 10] [more arguments for the game]
# Prints: idle_cpu_pct=<percent of one core>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true
game=build/release/app/kestlow
[ -x "$game" ] || { echo "build the release preset first ($game is missing)" >&2; exit 1; }
storage=$(mktemp -d)
trap 'rm -rf "$storage"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$storage}"
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    LIBGL_ALWAYS_SOFTWARE=1 bash -c '
  "$0" --storage "$1" "${@:3}" >/dev/null 2>&1 &
  pid=$!
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  sleep 8
  a=$(ticks)
  sleep "$2"
  b=$(ticks)
  kill $pid
  wait $pid 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v s="$2" -v hz="$(getconf CLK_TCK)" \
    "BEGIN { printf \"idle_cpu_pct=%.1f\n\", 100 * (b - a) / hz / s }"
' "$game" "$storage" "$seconds" "$@"
