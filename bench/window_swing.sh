#!/usr/bin/env bash
# Measures dadodezi in a window on a headless X server of its own, at 640 x 480,
# 960 x 720 and 1280 x 960: waiting for a key on the file screen, then while
# SUNSET.ANS swings on its own, the wakeups a second (voluntary context
# switches of all its threads), the CPU share of the viewer (scheduler run
# time) and of the X server. Xvfb has no GPU, so the presenter scales on the
# CPU there; DADODEZI_WINDOW_SCALING=gpu measures the renderer's scaling on
# Mesa's software OpenGL instead.
# Usage: bench/window_swing.sh BUILD_DIR [seconds]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "Xvfb and xdotool are needed (apt-get install xvfb xdotool)" >&2; exit 1; }
work=$(mktemp -d)
server=
viewer=
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$here/../examples/SUNSET.ANS" "$work/"

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
read -r -t 10 display <&3
export DISPLAY=":$display" DADODEZI_PRESENTER=window

# Counters of all of a process's threads: time, run nanoseconds, wakeups.
sample() {
  echo "$(date +%s.%N) $(cat /proc/"$1"/task/*/schedstat | awk '{n += $1} END {print n}')" \
    "$(cat /proc/"$1"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" {n += $2} END {print n}')"
}
report() {
  echo "$3 $4" | awk -v what="$1" -v size="$2" '{
    t = $7 - $1
    printf "%-9s %-22s %6.1f wakeups/s, dadodezi %6.3f %% of a core, Xvfb %6.3f %%\n",
      size, what, ($9 - $3) / t, 100 * ($8 - $2) / 1e9 / t, 100 * ($11 - $5) / 1e9 / t
  }'
}

echo "scaling: ${DADODEZI_WINDOW_SCALING:-as the presenter chooses (the CPU on Xvfb)}"
for size in 640x480 960x720 1280x960; do
  (cd "$work" && exec "$build/viewer/dadodezi" >/dev/null 2>"$work/stderr") &
  viewer=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$viewer" 2>/dev/null | tail -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window appeared" >&2; cat "$work/stderr" >&2; exit 1; }
  sleep 1.5  # the file screen fades in; the window that stays is the last one
  window=$(xdotool search --pid "$viewer" | tail -1)
  xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  xdotool windowfocus "$window"
  sleep 1

  idle0="$(sample "$viewer") $(sample "$server")"
  sleep "$seconds"
  idle1="$(sample "$viewer") $(sample "$server")"
  report "file screen, key wait" "$size" "$idle0" "$idle1"

  xdotool key --window "$window" Return
  sleep 0.3
  xdotool type --window "$window" --delay 40 sunset.ans
  xdotool key --window "$window" Return
  sleep 3  # fade-out, load and fade-in: swinging on its own after
  swing0="$(sample "$viewer") $(sample "$server")"
  sleep "$seconds"
  swing1="$(sample "$viewer") $(sample "$server")"
  report "swinging on its own" "$size" "$swing0" "$swing1"

  kill "$viewer"
  wait "$viewer" 2>/dev/null || true
  viewer=
done
