#!/usr/bin/env bash
# Both programs in a real kitty (its keyboard protocol: presses, repeats and
# releases of every key) on a headless X server of the script's own, with
# software OpenGL; keys typed through the X server, the screen read back
# through kitty's remote control socket. dadodezi: Enter once asks for a name, a
# name typed with a Backspace opens the file, Down held and let go, the view
# swings on; Esc back, Esc out. rideded: answers typed with a Backspace and
# Enter, each Enter one answer, RIRI.APP checked. Skips where kitty can't start.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
skip() {
  echo "skipped: $*"
  exit 77
}
for tool in kitty Xvfb xdotool; do command -v "$tool" >/dev/null || skip "no $tool"; done

work=$(mktemp -d)
server=
terminal=
cleanup() {
  [ -n "$terminal" ] && kill "$terminal" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  sleep 0.2
  rm -rf "$work" || true
}
trap cleanup EXIT

cp "$source_dir/examples/SUNSET.ANS" "$work/"
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
read -r -t 10 display <&3 || skip "Xvfb did not start"
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1

cat >"$work/kitty.conf" <<'CONF'
allow_remote_control yes
initial_window_width 90c
initial_window_height 30c
remember_window_size no
enable_audio_bell no
update_check_interval 0
CONF
cat >"$work/run.sh" <<SCRIPT
cd "$work"
# The screen is read back as text: cells, not kitty's pixels.
export DADODEZI_GRAPHICS=cells
"$build/viewer/dadodezi"
echo \$? >viewer.code
while [ ! -e credits.seen ]; do sleep 0.1; done
clear
"$build/appgen/rideded"
echo \$? >generator.code
sleep 600
SCRIPT
kitty --config "$work/kitty.conf" --listen-on "unix:$work/kitty.sock" \
  bash "$work/run.sh" >"$work/kitty.log" 2>&1 &
terminal=$!

screen() { python3 "$(dirname "${BASH_SOURCE[0]}")/lib/kitty_screen.py" "$work/kitty.sock" 2>/dev/null || true; }
for _ in $(seq 100); do
  [ -n "$(screen)" ] && break
  kill -0 "$terminal" 2>/dev/null || skip "kitty can't start here: $(tail -1 "$work/kitty.log")"
  sleep 0.2
done
[ -n "$(screen)" ] || skip "kitty can't start here: no remote control after 20 s"
window=$(xdotool search --pid "$terminal" 2>/dev/null | tail -1 || true)
[ -n "$window" ] || skip "kitty shows no window"
xdotool windowfocus "$window" 2>/dev/null || true

source "$(dirname "${BASH_SOURCE[0]}")/lib/wait.bash"
key() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
fail=0

wait_for "Press═Enter═to═choose═a═file" 20
key Return
wait_for "Enter the name of the ANSi to view:" 5
sleep 0.5
if screen | grep -qF "does not exist!"; then
  echo "one Enter counted twice" >&2
  fail=1
fi
typed "sunset.anx"
key BackSpace
typed "s"
key Return
wait_for "S U N S E T   O V E R" 10
sleep 1.5
xdotool keydown Down
wait_gone "S U N S E T   O V E R" 20 || { echo "the view did not scroll while Down was held" >&2; fail=1; }
xdotool keyup Down
# Let go, it swings on by itself: the screen keeps changing.
sleep 0.5
wait_moving 5 || { echo "the view stopped after Down was let go" >&2; fail=1; }
key Escape
wait_for "Press═Enter═to═choose═a═file" 10
key Escape
wait_for "∙ DAdODezi coded by Did <RIrI> ∙" 10
touch "$work/credits.seen"
wait_until 5 test -f "$work/viewer.code" || true
[ "$(cat "$work/viewer.code" 2>/dev/null)" = 0 ] || { echo "dadodezi did not end with 0" >&2; fail=1; }

answer() {
  typed "$1"
  key Return
  sleep 0.3
}
wait_for "What Is Your Handle?" 20
typed "Zedd"
key BackSpace
answer ""
wait_for "Regular Handle)" 5
answer "Zero"
wait_for "What Is Your First Name?" 5
for line in "Bob" "I like ANSI" "" "lots"; do answer "$line"; done
wait_for "ANSI? VGA? RIP?" 5
for line in "draw" "code" ""; do answer "$line"; done
wait_for "(y/N):" 5
answer "n"
wait_for "Press Enter To Contiue!" 20
key Return
wait_until 10 test -f "$work/generator.code" || true
[ "$(cat "$work/generator.code" 2>/dev/null)" = 0 ] || { echo "rideded did not end with 0" >&2; fail=1; }
printf '%s\r\n' \
  "My Alias Is: Zed " "The Alias I Will Use In RIrI Is: Zero" " " \
  "My real first name is 'Bob' What A LAME NAME!@#" " " \
  "Speaking of lame, this is why I want to join RIrI:" "     I like ANSI" "     " "     lots" \
  " " "Here's what I can do for RIRI.  I can do this because I sUCK%@%^@" \
  "     draw" "     code" "     " " " \
  "Well I guess thats it. Please let me be in RIrI!@ I'm lame enough, I swear!" \
  >"$work/expected.app"
if ! cmp -s "$work/expected.app" "$work/RIRI.APP"; then
  echo "RIRI.APP is not what was typed:" >&2
  diff "$work/expected.app" "$work/RIRI.APP" >&2 || true
  fail=1
fi
exit $fail
