#!/usr/bin/env bash
# Measures dadodezi in a 1280 x 960 window on a headless X server (no GPU: the
# presenter stretches on the CPU): the CPU share of the viewer and of the X
# server while SUNSET.ANS swings on its own.
# Usage: bench/window_swing.sh BUILD_DIR SOURCE_DIR [seconds]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
seconds=${3:-20}
work=$(mktemp -d)
server=
viewer=
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$source/examples/SUNSET.ANS" "$work/"
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
read -r -t 10 display <&3
export DISPLAY=":$display" DADODEZI_PRESENTER=window
(cd "$work" && exec "$build/viewer/dadodezi" >/dev/null 2>&1) &
viewer=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --pid "$viewer" 2>/dev/null | tail -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared" >&2; exit 1; }
sleep 1.5  # the file screen fades in; the window that stays is the last one
window=$(xdotool search --pid "$viewer" | tail -1)
xdotool windowfocus "$window"
xdotool key --window "$window" Return
sleep 0.3
xdotool type --window "$window" --delay 40 sunset.ans
xdotool key --window "$window" Return
sleep 3  # fade-out, load and fade-in: swinging on its own after

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now() { date +%s.%N; }
hz=$(getconf CLK_TCK)
viewer0=$(ticks "$viewer")
server0=$(ticks "$server")
t0=$(now)
sleep "$seconds"
viewer1=$(ticks "$viewer")
server1=$(ticks "$server")
t1=$(now)

awk -v v0="$viewer0" -v v1="$viewer1" -v s0="$server0" -v s1="$server1" -v hz="$hz" \
  -v t0="$t0" -v t1="$t1" 'BEGIN {
  printf "swing in a window: %.1f s, dadodezi %.2f %% of a core, Xvfb %.2f %%\n", t1 - t0,
    100 * (v1 - v0) / hz / (t1 - t0), 100 * (s1 - s0) / hz / (t1 - t0)
}'
