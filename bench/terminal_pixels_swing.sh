#!/usr/bin/env bash
# Measures dadodezi showing SUNSET.ANS in pixels while it swings on its own,
# each terminal on its own Xvfb: kitty (graphics protocol), xterm as a VT340
# at its default limits in a 1092 x 858 window, and mlterm (sixel). Prints
# the viewer's CPU share and terminal bytes a second, and the terminal's own
# CPU share; for the sixel terminals also the images a second, the bytes of
# each and how evenly they follow each other (the gaps between images: the
# median, the 95th percentile and the longest), and the key latency: from a
# key sent to the X server until the viewer reads it from the terminal.
# Usage: bench/terminal_pixels_swing.sh BUILD_DIR [seconds] [terminal...]
# (terminals: kitty xterm mlterm; all by default).
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
terminals=("$@")
[ ${#terminals[@]} -gt 0 ] || terminals=(kitty xterm mlterm)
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

cpu() { awk '{ print $1 }' "/proc/$1/schedstat"; }
written() { awk '$1 == "wchar:" { print $2 }' "/proc/$1/io"; }

# One terminal on an X server of its own: its command line after the name;
# keys by xdotool.
measure() {
  local name=$1
  shift
  local display
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  pids+=($!)
  read -r display <&3
  export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
  rm -f "$work/pid" "$work/trace" "$work/sent"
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
  if [ "$name" != kitty ]; then
    # Images, and keys: Down pressed five times while it swings.
    timeout $((seconds + 5)) strace -q -f -ttt -e trace=read,write -s 16 -p "$viewer" -o "$work/trace" &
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
    # An image is a write holding the start of a sixel image (ESC P) and the
    # writes after it up to the next.
    awk -v name="$name" '
      / write\(1, / {
        n = $NF + 0
        if ($0 ~ /\\33P/) { at[++k] = $2; bytes[k] = 0 }
        if (k) bytes[k] += n
      }
      END {
        if (k < 3) { printf "%s: %d sixel images\n", name, k; exit }
        span = at[k] - at[1]
        for (i = 1; i < k; ++i) { sum += bytes[i]; gap[i] = 1000 * (at[i + 1] - at[i]) }
        m = k - 1
        for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (gap[j] < gap[i]) { t = gap[i]; gap[i] = gap[j]; gap[j] = t }
        printf "%s: %.1f sixel images/s, %.0f bytes an image; gaps %.0f ms median, %.0f ms at the 95th percentile, %.0f ms at most\n",
          name, m / span, sum / m, gap[int((m + 1) / 2)], gap[int(0.95 * m + 0.5)], gap[m]
      }' "$work/trace"
    # Each read of the cursor key's bytes against the last key sent before it
    # (a key the X server loses counts for nothing).
    awk -v name="$name" 'NR == FNR { sent[++n] = $1; next }
         /read\(0, "\\33\[B|read\(0, "\\33OB/ {
           for (i = n; i >= 1 && sent[i] > $2; --i) {}
           if (i >= 1 && !used[i]) { used[i] = 1; d = 1000 * ($2 - sent[i]); sum += d; ++k; if (d > worst) worst = d }
         }
         END { if (k) printf "%s: key latency while swinging %.0f ms on average, %.0f ms at most (%d keys)\n", name, sum / k, worst, k }' \
      "$work/sent" "$work/trace"
  fi
  kill "$terminal" 2>/dev/null || true
}

for terminal in "${terminals[@]}"; do
  case $terminal in
    kitty)
      measure kitty kitty --config=NONE -o initial_window_width=1100 -o initial_window_height=850 \
        -o remember_window_size=no bash "$work/run.sh"
      ;;
    xterm)
      measure xterm xterm -ti vt340 -b 0 -geometry 182x66+0+0 -e bash "$work/run.sh"
      ;;
    mlterm)
      measure mlterm mlterm -g 80x25+0+0 -e bash "$work/run.sh"
      ;;
    *) echo "unknown terminal $terminal" >&2 ;;
  esac
done
