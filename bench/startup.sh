#!/usr/bin/env bash
# Measures the time from exec to the first frame in the terminal for dadodezi
# and rideded in tmux (80 x 25): the pane's shell notes the time and execs the
# program; the pane's output is stamped as it arrives, and the first frame is
# the first chunk past the start-up query (a few bytes). Prints the median
# and the range of several runs, and the shared libraries each program loads.
# Usage: bench/startup.sh BUILD_DIR [runs]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-7}
# shellcheck source=SCRIPTDIR/../tests/e2e/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/tmux.bash" dadodezi-startup
mkdir -p "$work/art"
printf 'x\r\n' >"$work/art/ONE.ANS"

# Each chunk of the pane's output as "seconds bytes".
cat >"$work/stamp.pl" <<'PERL'
use Time::HiRes qw(time);
$| = 1;
while (sysread(STDIN, my $chunk, 65536)) { printf "%.6f %d\n", time, length $chunk; }
PERL

# One run: milliseconds from exec to the first chunk that ends past 64 bytes.
first_frame() {
  local program=$1 run=$2
  cat >"$work/run$run.sh" <<SCRIPT
cd "$work/art"
sleep 0.3
echo \$EPOCHREALTIME >"$work/exec$run"
exec "$program"
SCRIPT
  tm -f /dev/null new-session -d -s "run$run" -x 80 -y 25 "bash $work/run$run.sh"
  tm pipe-pane -t "run$run" -o "perl $work/stamp.pl >$work/chunks$run"
  for _ in $(seq 300); do
    [ -s "$work/exec$run" ] && awk '{ n += $2 } n > 64 { found = 1 } END { exit !found }' \
      "$work/chunks$run" 2>/dev/null && break
    sleep 0.01
  done
  tm kill-session -t "run$run"
  awk -v exec="$(cat "$work/exec$run")" '{ n += $2 } n > 64 { printf "%.1f\n", ($1 - exec) * 1000; exit }' \
    "$work/chunks$run"
}

for program in "$build/viewer/dadodezi" "$build/appgen/rideded"; do
  times=()
  for run in $(seq "$runs"); do times+=("$(first_frame "$program" "${program##*/}$run")"); done
  printf '%s\n' "${times[@]}" | sort -n | awk -v name="${program##*/}" -v libs="$(ldd "$program" | wc -l)" '
    { t[NR] = $1 }
    END { printf "%s: exec to first frame %.1f ms (median of %d, %.1f-%.1f); %d shared libraries\n",
          name, t[int((NR + 1) / 2)], NR, t[1], t[NR], libs }'
done
