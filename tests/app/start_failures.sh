#!/bin/sh
# The game binary, started where it cannot run: it must say why on stderr and exit non-zero, not hang.
# usage: start_failures.sh <kestlow> <install tree>
set -u
game=$1
install=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# expect <name> <stderr text> <command...>
expect() {
    name=$1 text=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 124 ] && fail "$name: still running after the time limit"
    [ "$status" -ne 0 ] || fail "$name: exit status 0"
    grep -qF "$text" "$work/err" || { cat "$work/err"; fail "$name: stderr lacks \"$text\""; }
    echo "ok: $name (status $status)"
}

# An install tree with its descriptor but no assets.
mkdir -p "$work/tree" "$work/storage"
cp "$install/application.xml" "$work/tree/"
expect "missing assets" "missing folder: $work/tree/assets/locale" \
    env SDL_VIDEODRIVER=offscreen timeout 60 "$game" --install "$work/tree" --storage "$work/storage"

# A whole install but for the Menu's skeleton: the start stops with the message, not on "Loading...".
mkdir -p "$work/menu/assets"
cp "$install/application.xml" "$work/menu/"
for entry in "$install"/assets/*; do ln -s "$entry" "$work/menu/assets/"; done
rm "$work/menu/assets/sceneMenu"
cp -r "$install/assets/sceneMenu" "$work/menu/assets/"
rm "$work/menu/assets/sceneMenu/skeletonData/db_menu_ske.json"
expect "missing Menu skeleton" "missing file: $work/menu/assets/sceneMenu/skeletonData/db_menu_ske.json" \
    env SDL_VIDEODRIVER=offscreen timeout 60 "$game" --install "$work/menu" --storage "$work/storage"
# (Under ASan a leak report of the GL driver at exit turns the status into an abort.)
[ "$status" -eq 1 ] || grep -qF "LeakSanitizer" "$work/err" || fail "missing Menu skeleton: exit status $status, not 1"

# HOME or XDG_DATA_HOME naming a file: the game would save nothing, so it says so and stops.
echo "not a folder" >"$work/file"
expect "HOME is a file" "$work/file is a file, not a folder" \
    env -u XDG_DATA_HOME HOME="$work/file" SDL_VIDEODRIVER=offscreen timeout 60 "$game"
expect "XDG_DATA_HOME is a file" "$work/file is a file, not a folder" \
    env XDG_DATA_HOME="$work/file" SDL_VIDEODRIVER=offscreen timeout 60 "$game"

# No X11 or Wayland server and no driver asked for.
expect "no display" "no display found" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$game" --storage "$work/storage"

# Under X11 the start-failure box waits for the player; SIGTERM must still end the game.
if command -v Xvfb >/dev/null 2>&1; then
    display=:$(( $$ % 500 + 300 ))
    Xvfb "$display" -screen 0 640x800x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    DISPLAY=$display SDL_VIDEODRIVER=x11 "$game" --install "$work/tree" --storage "$work/storage" \
        >/dev/null 2>"$work/err" &
    pid=$!
    for _ in $(seq 50); do grep -qF "The game cannot start" "$work/err" && break; sleep 0.2; done
    sleep 1  # the box is up
    kill -TERM "$pid"
    for _ in $(seq 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    alive=0
    kill -0 "$pid" 2>/dev/null && alive=1 && kill -KILL "$pid"
    kill "$xvfb"
    [ "$alive" -eq 0 ] || fail "message box: SIGTERM did not end the game"
    echo "ok: SIGTERM under the message box"
else
    echo "skip: SIGTERM under the message box (no Xvfb)"
fi
