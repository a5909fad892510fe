#!/bin/sh
# The desktop install: installed into a prefix that is then moved, the game must play from there (to its
# Menu, headless) with the build and source trees out of sight, keep its files in $XDG_DATA_HOME/<app id>,
# and leave a menu entry, icons and metadata that the desktop's own validators accept.
# usage: installed.sh <cmake> <build tree> <source tree>
set -u
cmake=$1 build=$(cd "$2" && pwd) source=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The component of every install rule: the run writes install_manifest_kestlow.txt, so the player's own
# install_manifest.txt stays as it was.
"$cmake" --install "$build" --prefix "$work/prefix" --component kestlow >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }
mv "$work/prefix" "$work/moved"
p=$work/moved

[ -x "$p/bin/kestlow" ] || fail "no bin/kestlow"
descriptor=$p/share/kestlow/application.xml
[ -f "$descriptor" ] || fail "no share/kestlow/application.xml"
[ -d "$p/share/kestlow/assets/scenePrimary" ] || fail "no share/kestlow/assets"
node() { sed -n "s|.*<$1>\(.*\)</$1>.*|\1|p" "$descriptor"; }
id=$(node id) name=$(node name) version=$(node versionNumber)
[ -n "$id" ] && [ -n "$name" ] && [ -n "$version" ] || fail "the descriptor lacks its id, name or version"

# Icons: the PNGs at their sizes, the scalable one an SVG.
for size in 48 128 256; do
    png=$p/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "no ${size}x$size icon"
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    [ "${header#89504e470d0a1a0a}" != "$header" ] || fail "$png is not a PNG"
    [ "${header#*49484452}" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$png is not ${size}x$size"
done
svg=$p/share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg[^>]*viewBox="0 0 256 256"' "$svg" || fail "no scalable SVG icon with its view box"

# The menu entry and the metadata: valid, and saying what the descriptor says.
entry=$p/share/applications/$id.desktop
metainfo=$p/share/metainfo/$id.metainfo.xml
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "appstreamcli validate $metainfo"; }
for line in "Name=$name" "Exec=kestlow" "Icon=$id" "Categories=Game;AdventureGame;"; do
    grep -qxF "$line" "$entry" || fail "the menu entry lacks $line"
done
grep -q '^Comment=..' "$entry" || fail "the menu entry has no comment"
for text in "<id>$id</id>" "<name>$name</name>" "<release version=\"$version\"" \
    "<launchable type=\"desktop-id\">$id.desktop</launchable>" "narrative point-and-click game in eleven chapters"; do
    grep -qF "$text" "$metainfo" || fail "the metadata lacks $text"
done
echo "ok: installed files, menu entry and metadata"

# Play from an empty folder with no HOME files, the build and source trees hidden where a mount
# namespace can be had, until the Menu is on show; then the game must end cleanly on SIGTERM.
mkdir -p "$work/cwd" "$work/data" "$work/home"
run="exec env HOME='$work/home' XDG_DATA_HOME='$work/data' SDL_VIDEODRIVER=offscreen '$p/bin/kestlow'"
if unshare --user --map-root-user --mount true 2>/dev/null; then
    hidden=yes
    set -- unshare --user --map-root-user --mount sh -c \
        "mount -t tmpfs tmpfs '$build' && mount -t tmpfs tmpfs '$source' && $run"
else
    hidden=no
    set -- sh -c "$run"
fi
(cd "$work/cwd" && exec "$@") >"$work/out" 2>"$work/err" &
pid=$!
shown=no
for _ in $(seq 300); do
    grep -qF "kestlow: Menu on show" "$work/err" && shown=yes && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
[ "$shown" = yes ] || { cat "$work/err"; fail "the installed game never showed its Menu (status $status)"; }
# (Under ASan a leak report of the GL driver at exit turns the status into an abort.)
[ "$status" -eq 0 ] || grep -qF "LeakSanitizer" "$work/err" || { cat "$work/err"; fail "exit status $status"; }
[ -f "$work/data/$id/saveData.json" ] || fail "no saveData.json in \$XDG_DATA_HOME/$id"
[ -z "$(ls -A "$work/cwd")$(ls -A "$work/home")" ] || fail "files left in the working folder or HOME"
echo "ok: the installed game showed its Menu (build and source trees hidden: $hidden)"
