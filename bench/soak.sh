#!/usr/bin/env bash
# A long run of both programs in tmux: dadodezi swings a 200-row file on its
# own while rideded is run again and again, its tones playing (SDL's dummy
# audio device when no real one is chosen). Every minute it prints the
# viewer's memory and CPU share, its scroll rate over 10 s against the rate
# of one scan line every 200 horizontal periods (pacing, 1.00 is exact), and
# rideded's memory, CPU share and the time its eight one-second dots took
# against seven Delay 1 (pacing).
# Usage: bench/soak.sh BUILD_DIR [minutes]
set -euo pipefail
build=$(cd "$1" && pwd)
minutes=${2:-30}
dadodezi="$build/viewer/dadodezi"
rideded="$build/appgen/rideded"
# shellcheck source=SCRIPTDIR/../tests/e2e/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/tmux.bash" soak
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# 200 numbered rows: the pane's top row tells the scroll position.
for row in $(seq 1 200); do
  printf '\033[0;3%d;4%dmrow %03d ' $((row % 8)) $(((row / 8) % 8)) "$row"
  for _ in $(seq 1 17); do printf '\xb0\xb1\xb2\xdb'; done
  printf '\r\n'
done >"$work/SWING.ANS"

cat >"$work/view.sh" <<SCRIPT
cd "$work"
echo \$\$ >view.pid
exec "$dadodezi"
SCRIPT
mkdir "$work/gen"
cat >"$work/gen.sh" <<SCRIPT
cd "$work/gen"
while :; do sh -c 'echo \$\$ >../gen.pid; exec "\$0"' "$rideded"; done
SCRIPT
tm -f /dev/null new-session -d -s view -x 80 -y 25 "bash $work/view.sh"
tm set-option -g escape-time 0 >/dev/null
tm new-session -d -s gen -x 80 -y 25 "bash $work/gen.sh"
now() { date +%s.%N; }
pane() { tm capture-pane -p -t "$1"; }
wait_in() { # SESSION TEXT SECONDS
  for _ in $(seq $(($3 * 20))); do
    pane "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  return 1
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)

wait_in view "Press═Enter═to═choose═a═file" 10 || { pane view >&2; exit 1; }
tm send-keys -t view Enter
wait_in view "Enter the name of the ANSi" 5 || { pane view >&2; exit 1; }
tm send-keys -t view -l swing.ans
tm send-keys -t view Enter
sleep 3
view_pid=$(cat "$work/view.pid")

# One application after another; each run appends the pacing of its dots.
drive_generator() {
  while :; do
    wait_in gen "What Is Your Handle?" 30 || continue
    for answer in zed zero bob a b c d e f; do
      tm send-keys -t gen -l "$answer"
      tm send-keys -t gen Enter
      sleep 0.3
    done
    tm send-keys -t gen n Enter
    wait_in gen "Now Writing Your Application To RIRI.APP." 10 || continue
    local start
    start=$(now)
    wait_in gen "Now Writing Your Application To RIRI.APP........" 20 || continue
    # Seven Delay 1 between the first dot and the eighth: 7 x 18 ticks.
    awk -v a="$start" -v b="$(now)" 'BEGIN {printf "%.3f\n", (b - a) / (7 * 18 / 18.2065)}' >>"$work/dots.pacing"
    wait_in gen "Press Enter To Contiue!" 30 || continue
    tm send-keys -t gen Enter
    sleep 2
  done
}
drive_generator >/dev/null 2>&1 &
driver=$!
trap 'kill $driver 2>/dev/null || true; cleanup' EXIT

# Scroll rate from the pane's top row, counted only between samples away
# from the ends, so that the turns and their rests don't count. Horizontal
# periods are seen only on the 400 shown lines of the 449 of a frame.
expected=$(awk 'BEGIN {printf "%.4f", 31469 * 400 / 449 / 200 / 16}')
scroll_rate() {
  for _ in $(seq 100); do
    printf '%s %s\n' "$(now)" "$(pane view | head -1 | sed -n 's/^row \([0-9]*\).*/\1/p')"
    sleep 0.1
  done | awk '$2 != "" { t = $1; r = $2 + 0
      if (seen && r > 2 && r < 175 && p > 2 && p < 175) { moved += (r > p ? r - p : p - r); dt += t - pt }
      seen = 1; p = r; pt = t }
    END { printf "%.3f", (dt > 0 ? moved / dt : 0) }'
}

printf 'min  view_rss_kib view_cpu%% rows/s pacing | gen_rss_kib gen_cpu%% runs dots_pacing\n'
view_cpu0=$(ticks "$view_pid")
t_prev=$(now)
for minute in $(seq 1 "$minutes"); do
  rate=$(scroll_rate)
  gen_pid=$(cat "$work/gen.pid" 2>/dev/null || echo 0)
  gen_cpu0=$(ticks "$gen_pid")
  sleep 5
  gen_cpu1=$(ticks "$gen_pid")
  gen_rss=$(rss_kib "$gen_pid")
  # The rest of the minute.
  t_target=$(awk -v t="$t_prev" 'BEGIN {printf "%.3f", t + 60}')
  sleep "$(awk -v t="$t_target" -v n="$(now)" 'BEGIN {d = t - n; printf "%.3f", (d > 0 ? d : 0)}')"
  t_now=$(now)
  view_cpu1=$(ticks "$view_pid")
  [ -d "/proc/$view_pid" ] || { echo "dadodezi ended" >&2; exit 1; }
  touch "$work/dots.pacing"
  runs=$(wc -l <"$work/dots.pacing")
  dots=$(tail -1 "$work/dots.pacing")
  awk -v m="$minute" -v rss="$(rss_kib "$view_pid")" -v c0="$view_cpu0" -v c1="$view_cpu1" -v hz="$hz" \
    -v a="$t_prev" -v b="$t_now" -v rate="$rate" -v e="$expected" -v grss="$gen_rss" \
    -v g0="$gen_cpu0" -v g1="$gen_cpu1" -v runs="$runs" -v dots="$dots" 'BEGIN {
    # Between two runs of rideded there is no process to sample: "-".
    gm = grss > 0 ? sprintf("%11d", grss) : sprintf("%11s", "-")
    gc = grss > 0 && g1 >= g0 ? sprintf("%8.2f", 100 * (g1 - g0) / hz / 5) : sprintf("%8s", "-")
    printf "%3d  %12d %9.2f %6.2f %6.3f | %s %s %4d %6s\n", m, rss, 100 * (c1 - c0) / hz / (b - a),
      rate, rate / e, gm, gc, runs, dots
  }'
  view_cpu0=$view_cpu1
  t_prev=$t_now
done
