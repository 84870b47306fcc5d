#!/usr/bin/env bash
# The desktop's side of an install: staged (DESTDIR, prefix /usr) with XDG_DATA_DIRS pointing
# there and the caches built as the package's triggers build them, the desktop entry is valid,
# its icon is there, xdg-mime names each art format's MIME type and the viewer as its handler,
# and on a headless X server of the script's own xdg-open on an .ANS opens the viewer's window.
# Skips where xdg-utils, desktop-file-utils or Xvfb are missing.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$2
skip() {
  echo "skipped: $*"
  exit 77
}
for tool in xdg-mime xdg-open mimetype desktop-file-validate update-desktop-database \
  update-mime-database Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "no $tool"
done

work=$(mktemp -d)
server=
opener=
cleanup() {
  [ -n "$opener" ] && kill "$opener" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail=0
problem() { echo "$*" >&2; fail=1; }

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log"
share="$stage/usr/share"
entry="$share/applications/dadodezi.desktop"
desktop-file-validate "$entry" || problem "$entry does not validate"
icon=$(sed -n 's/^Icon=//p' "$entry")
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$share/icons/hicolor/scalable/apps/$icon.svg" || problem "no icon $icon.svg in hicolor"

# Only the staged install and the system's own types: no desktop, nobody's own choices.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
  MATE_DESKTOP_SESSION_ID
export HOME="$work/home" XDG_DATA_DIRS="$share:/usr/share" XDG_CONFIG_DIRS="$work/etc-xdg"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

art="$work/art"
mkdir "$art"
cp "$source_dir/examples/SUNSET.ANS" "$art/SUNSET.ANS"
cp "$source_dir/examples/TRICKS.ANS" "$art/tricks.ice"
printf 'An NFO file\r\n' >"$art/release.nfo"
printf 'A FILE_ID.DIZ\r\n' >"$art/FILE_ID.DIZ"
printf '@X1FPCBoard art@X07\r\n' >"$art/art.pcb"
printf 'A\x1fB\x1f' >"$art/art.bin"
printf 'XBIN\x1a\x50\x00\x01\x00\x10\x00' >"$art/art.xb"
printf '\x01\x00\x00\x00\x00\x00\x2a' >"$art/art.adf"
printf '\x041.4\x00\x00\x00\x00\x4f\x00\x00\x00' >"$art/art.idf"
printf '\x18TUNDRA24' >"$art/art.tnd"
# file, its MIME type
formats=(
  SUNSET.ANS text/x-ansi
  tricks.ice text/x-ansi-ice
  release.nfo text/x-nfo
  FILE_ID.DIZ text/x-diz
  art.pcb text/x-pcboard
  art.bin image/x-binary-text
  art.xb image/x-xbin
  art.adf image/x-artworx
  art.idf image/x-icedraw
  art.tnd image/x-tundra-draw
)
for ((i = 0; i < ${#formats[@]}; i += 2)); do
  file=${formats[i]} type=${formats[i + 1]}
  # *.adf is also the Amiga's disk image, told apart by its content: gio (GNOME and most
  # desktops) looks, perl's mimetype (xdg-mime without a desktop) takes the first glob it read.
  if [ "$file" != art.adf ]; then
    found=$(xdg-mime query filetype "$art/$file")
    [ "$found" = "$type" ] || problem "xdg-mime query filetype $file: $found, not $type"
  fi
  if command -v gio >/dev/null; then
    found=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$art/$file")
    [ "$found" = "$type" ] || problem "xdg-mime query filetype $file on GNOME: $found, not $type"
  fi
  handler=$(xdg-mime query default "$type")
  [ "$handler" = dadodezi.desktop ] || problem "xdg-mime query default $type: '$handler'"
done

# xdg-open without a terminal, as a desktop starts it: the staged viewer's window.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
read -r -t 10 display <&3 || skip "Xvfb did not start"
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
PATH="$stage/usr/bin:$PATH" xdg-open "$art/SUNSET.ANS" </dev/null >"$work/open.log" 2>&1 &
opener=$!
# A window found may go before its owner is asked (SDL may make its window anew while it
# chooses a renderer): look until one answers.
viewer=
for _ in $(seq 100); do
  window=$(xdotool search --name '^dadodezi$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && viewer=$(xdotool getwindowpid "$window" 2>/dev/null || true)
  [ -n "$viewer" ] && break
  kill -0 "$opener" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$viewer" ]; then
  problem "xdg-open opened no dadodezi window: $(cat "$work/open.log")"
else
  [ "$(readlink "/proc/$viewer/exe")" = "$stage/usr/bin/dadodezi" ] ||
    problem "the window is not the staged viewer's: $(readlink "/proc/$viewer/exe")"
  grep -qzF "$art/SUNSET.ANS" "/proc/$viewer/cmdline" || problem "the viewer was not given the file"
  kill -TERM "$viewer"
fi
wait "$opener" 2>/dev/null || true
opener=
exit $fail
