#!/usr/bin/env bash
# Measures dadodezi in a terminal (tmux, 80 x 25): the time from start to the
# file screen in the pane, then the CPU share and the terminal bytes per
# second while a 200-row file swings on its own for 20 s.
# Usage: bench/viewer_swing.sh BUILD_DIR [seconds]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
dadodezi="$build/viewer/dadodezi"
# shellcheck source=SCRIPTDIR/../tests/e2e/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/tmux.bash" dadodezi-bench

# 200 rows of colour bands, every row different, so the swing never rests.
for row in $(seq 1 200); do
  printf '\033[0;3%d;4%dm' $((row % 8)) $(((row / 8) % 8))
  printf 'row %03d ' "$row"
  for _ in $(seq 1 17); do printf '\xb0\xb1\xb2\xdb'; done
  printf '\r\n'
done >"$work/SWING.ANS"

cat >"$work/run.sh" <<SCRIPT
cd "$work"
echo \$\$ >pid
exec "$dadodezi"
SCRIPT
tm -f /dev/null new-session -d -x 80 -y 25 "sleep 0.2; bash $work/run.sh"
tm set-option -g escape-time 0 >/dev/null
tm pipe-pane -o "cat >$work/pane.bytes"
now() { date +%s.%N; }

for _ in $(seq 500); do [ -s "$work/pid" ] && break; sleep 0.005; done
start=$(now)
wait_for "Press═Enter═to═choose═a═file" 10 100
shown=$(now)
# Faded in: the title's first letter is white (256 colours under tmux: 231).
for _ in $(seq 500); do
  tm capture-pane -p -e | head -1 | grep -qE '38;(5;231|2;255;255;255)m(.\[[0-9;]*m)*D' && break
  sleep 0.01
done
bright=$(now)
pid=$(cat "$work/pid")

tm send-keys Enter
wait_for "Enter the name of the ANSi" 5 100
tm send-keys -l "swing.ans"
tm send-keys Enter
sleep 3  # fade-in done, swinging on its own

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
cpu0=$(ticks)
bytes0=$(stat -c %s "$work/pane.bytes")
t0=$(now)
sleep "$seconds"
cpu1=$(ticks)
bytes1=$(stat -c %s "$work/pane.bytes")
t1=$(now)
tm send-keys Escape

awk -v s="$start" -v v="$shown" -v w="$bright" -v c0="$cpu0" -v c1="$cpu1" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
  -v b0="$bytes0" -v b1="$bytes1" 'BEGIN {
  printf "start to file screen text in the pane: %.0f ms, fully faded in: %.0f ms\n", (v - s) * 1000, (w - s) * 1000
  printf "swing: %.1f s, CPU %.2f %% of a core, %.0f terminal bytes/s\n", t1 - t0,
    100 * (c1 - c0) / hz / (t1 - t0), (b1 - b0) / (t1 - t0)
}'
