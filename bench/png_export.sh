#!/usr/bin/env bash
# dadodezi-render --png side by side with Debian's ansilove on the same files
# in one run: the sample art, the real art that ansilove ships and a dense
# generated 80 x 200 file. Prints the CPU time of each (least of ROUNDS runs
# of each), ours over ansilove's, the same ratio of wall times, and both
# files' sizes. The two run by turns, a round each, so that both meet the
# same load. ansilove runs with -S, so that it follows the SAUCE records as
# we do (9-dot cells, iCE colours) and both draw the same picture.
# Usage: bench/png_export.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-15}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
render="$build/tools/dadodezi-render"
command -v ansilove >/dev/null || { echo "ansilove is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/generate_art.py" dense "$work/DENSE.ANS"
files=("$here"/../examples/*.ANS /usr/share/doc/ansilove/examples/*/*.ans "$work/DENSE.ANS")

# The least CPU time (user and system, of all its threads) and the least wall
# time over the rounds, in microseconds, of two commands, ours then theirs,
# run by turns so that both meet the same load on a shared machine. The two
# commands are separated by a lone "--".
best() {
  python3 - "$rounds" "$@" <<'PY'
import os, subprocess, sys, time
rounds, words = int(sys.argv[1]), sys.argv[2:]
split = words.index("--")
commands = [words[:split], words[split + 1:]]
cpu, wall = [None, None], [None, None]
for _ in range(rounds):
    for i, command in enumerate(commands):
        t0 = time.monotonic()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(child.pid, 0)
        t1 = time.monotonic()
        c = usage.ru_utime + usage.ru_stime
        cpu[i] = c if cpu[i] is None else min(cpu[i], c)
        wall[i] = t1 - t0 if wall[i] is None else min(wall[i], t1 - t0)
print(round(cpu[0] * 1e6), round(wall[0] * 1e6), round(cpu[1] * 1e6), round(wall[1] * 1e6))
PY
}

worst=0
for f in "${files[@]}"; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  read -r ours ours_wall theirs theirs_wall < <(best "$render" --png "$work/ours.png" "$f" -- \
    ansilove -q -S -o "$work/theirs.png" "$f")
  ours_bytes=$(stat -c %s "$work/ours.png")
  theirs_bytes=$(stat -c %s "$work/theirs.png")
  awk -v n="$name" -v o="$ours" -v t="$theirs" -v ow="$ours_wall" -v tw="$theirs_wall" \
    -v ob="$ours_bytes" -v tb="$theirs_bytes" 'BEGIN {
    printf "%-18s CPU ours %6.1f ms, ansilove %6.1f ms: %.2f (wall %.2f); PNG %7d bytes, ansilove %7d: %.2f\n",
      n, o / 1000, t / 1000, o / t, ow / tw, ob, tb, ob / tb }'
done
