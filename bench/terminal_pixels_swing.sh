#!/usr/bin/env bash
# Measures dadodezi showing SUNSET.ANS in pixels while it swings on its own,
# each terminal on its own Xvfb: kitty (graphics protocol) and xterm as a
# VT340 (sixel). Prints the viewer's CPU share and terminal bytes a second,
# and the terminal's own CPU share; for xterm also the sixel images a second
# and the key latency: from a key sent to the X server until the viewer reads
# it from the terminal.
# Usage: bench/terminal_pixels_swing.sh BUILD_DIR [seconds]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$source_dir/examples/SUNSET.ANS" "$work/"
cat >"$work/run.sh" <<SCRIPT
cd "$work"
echo \$\$ >pid
exec "$build/viewer/dadodezi"
SCRIPT

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r display <&3
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1

cpu() { awk '{ print $1 }' "/proc/$1/schedstat"; }
written() { awk '$1 == "wchar:" { print $2 }' "/proc/$1/io"; }

# One terminal: its command line after the name; keys by xdotool.
measure() {
  local name=$1
  shift
  rm -f "$work/pid"
  "$@" &
  local terminal=$!
  pids+=("$terminal")
  for _ in $(seq 200); do [ -s "$work/pid" ] && break; sleep 0.05; done
  local viewer window
  viewer=$(cat "$work/pid")
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$terminal" 2>/dev/null | tail -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 2
  xdotool windowfocus "$window" key --window "$window" Return
  sleep 0.5
  xdotool windowfocus "$window" type --window "$window" --delay 40 sunset.ans
  xdotool windowfocus "$window" key --window "$window" Return
  sleep 4  # the fade in
  local c0 w0 t0 x0 c1 w1 t1 x1
  c0=$(cpu "$viewer") w0=$(written "$viewer") x0=$(cpu "$terminal") t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu "$viewer") w1=$(written "$viewer") x1=$(cpu "$terminal") t1=$(date +%s.%N)
  echo "$name: viewer CPU $(echo "$c0 $c1 $t0 $t1" | awk '{ printf "%.2f", 100 * ($2 - $1) / 1e9 / ($4 - $3) }') % of a core," \
    "$(echo "$w0 $w1 $t0 $t1" | awk '{ printf "%.0f", ($2 - $1) / ($4 - $3) }') terminal bytes/s;" \
    "$name's own CPU $(echo "$x0 $x1 $t0 $t1" | awk '{ printf "%.1f", 100 * ($2 - $1) / 1e9 / ($4 - $3) }') %"
  if [ "$name" = xterm ]; then
    # Images a second, and keys: Down pressed five times while it swings.
    timeout $((seconds + 5)) strace -q -f -ttt -e trace=read,write -s 6 -p "$viewer" -o "$work/trace" &
    local tracer=$!
    sleep 1
    for _ in 1 2 3 4 5; do
      date +%s.%N >>"$work/sent"
      xdotool windowfocus "$window" key Down
      sleep 1
    done
    sleep $((seconds - 5 > 0 ? seconds - 5 : 0))
    kill -INT "$tracer" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
    local images
    images=$(grep -c 'write(1, "\\33\[H\\33P' "$work/trace" || true)
    echo "xterm: $(echo "$images $seconds" | awk '{ printf "%.1f", $1 / $2 }') sixel images/s"
    # Each read of the cursor key's bytes against the last key sent before it
    # (a key the X server loses counts for nothing).
    awk 'NR == FNR { sent[++n] = $1; next }
         /read\(0, "\\33\[B|read\(0, "\\33OB/ {
           for (i = n; i >= 1 && sent[i] > $2; --i) {}
           if (i >= 1 && !used[i]) { used[i] = 1; d = 1000 * ($2 - sent[i]); sum += d; ++k; if (d > worst) worst = d }
         }
         END { if (k) printf "xterm: key latency while swinging %.0f ms on average, %.0f ms at most (%d keys)\n", sum / k, worst, k }' \
      "$work/sent" "$work/trace"
  fi
  kill "$terminal" 2>/dev/null || true
}

measure kitty kitty --config=NONE -o initial_window_width=1100 -o initial_window_height=850 \
  -o remember_window_size=no bash "$work/run.sh"
measure xterm xterm -ti vt340 -xrm '*maxGraphicSize: 2000x2000' -b 0 -geometry 180x66+0+0 \
  -e bash "$work/run.sh"
