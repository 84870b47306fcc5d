#!/usr/bin/env bash
# dadodezi in a directory of 100,000 files, in tmux (80 x 25): the time from
# start to the first list entry in the pane, and the viewer's peak memory
# there, beside the same in a directory of one file. The time per scan comes
# from bench_directory_listing.
# Usage: bench/large_directory.sh BUILD_DIR [FILES]
set -euo pipefail
build=$(cd "$1" && pwd)
files=${2:-100000}
dadodezi="$build/viewer/dadodezi"
# shellcheck source=SCRIPTDIR/../tests/e2e/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/tmux.bash" dadodezi-listing

now() { date +%s.%N; }
# Prints "milliseconds-to-the-list peak-kB" for the viewer started in $1.
measure() {
  rm -f "$work/pid"
  cat >"$work/run.sh" <<SCRIPT
cd "$1"
echo \$\$ >"$work/pid"
exec "$dadodezi"
SCRIPT
  tm -f /dev/null new-session -d -x 80 -y 25 "bash $work/run.sh"
  for _ in $(seq 500); do [ -s "$work/pid" ] && break; sleep 0.005; done
  local start pid shown
  start=$(now)
  pid=$(cat "$work/pid")
  wait_for "ART00000.ANS" 30 20
  shown=$(now)
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  tm send-keys Escape
  for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
  tm kill-server 2>/dev/null || true
  awk -v s="$start" -v e="$shown" -v p="$peak" 'BEGIN { printf "%.0f %d\n", (e - s) * 1000, p }'
}

mkdir -p "$work/large" "$work/small"
(cd "$work/large" && seq -f 'ART%05g.ANS' 0 $((files - 1)) | xargs touch)
touch "$work/small/ART00000.ANS"
read -r small_ms small_kb < <(measure "$work/small")
read -r large_ms large_kb < <(measure "$work/large")
awk -v f="$files" -v sm="$small_ms" -v sk="$small_kb" -v lm="$large_ms" -v lk="$large_kb" 'BEGIN {
  printf "one file:       %5d ms to the list, peak memory %5.1f MB\n", sm, sk / 1024
  printf "%d files: %5d ms to the list, peak memory %5.1f MB\n", f, lm, lk / 1024
}'
