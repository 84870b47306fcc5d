#!/usr/bin/env bash
# Measures dadodezi in a terminal (tmux, 80 x 25): the time from start to the
# file screen in the pane; then, waiting for a key on the file screen and while
# a 200-row file swings on its own (20 s each), the wakeups a second (voluntary
# context switches of all its threads), the read and write calls a second, the
# CPU share (scheduler run time) and the terminal bytes a second.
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

# Counters of all the program's threads.
sum_tasks() { cat /proc/"$pid"/task/*/"$1" 2>/dev/null | awk -v f="$2" -v k="${3:-}" 'k == "" || $1 == k { n += $f } END { print n + 0 }'; }
sample() {
  echo "$(date +%s.%N) $(sum_tasks schedstat 1) $(sum_tasks status 2 voluntary_ctxt_switches:)" \
    "$(awk '$1 == "syscr:" || $1 == "syscw:" { n += $2 } END { print n }' "/proc/$pid/io")" \
    "$(stat -c %s "$work/pane.bytes")"
}
# The figures between two samples.
report() {
  echo "$2 $3" | awk -v what="$1" '{
    t = $6 - $1
    printf "%s: %.1f s, %.1f wakeups/s, %.1f reads+writes/s, CPU %.3f %% of a core, %.0f terminal bytes/s\n",
      what, t, ($8 - $3) / t, ($9 - $4) / t, 100 * ($7 - $2) / 1e9 / t, ($10 - $5) / t
  }'
}

sleep 1  # the fade-in over
idle0=$(sample)
sleep "$seconds"
idle1=$(sample)

tm send-keys Enter
wait_for "Enter the name of the ANSi" 5 100
tm send-keys -l "swing.ans"
tm send-keys Enter
sleep 3  # fade-in done, swinging on its own

swing0=$(sample)
sleep "$seconds"
swing1=$(sample)
tm send-keys Escape

awk -v s="$start" -v v="$shown" -v w="$bright" 'BEGIN {
  printf "start to file screen text in the pane: %.0f ms, fully faded in: %.0f ms\n", (v - s) * 1000, (w - s) * 1000
}'
report "waiting for a key on the file screen" "$idle0" "$idle1"
report "swinging on its own" "$swing0" "$swing1"
