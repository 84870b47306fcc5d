#!/usr/bin/env bash
# dadodezi-render --png side by side with Debian's ansilove on the same files
# in one run: the sample art, the real art that ansilove ships and a dense
# generated 80 x 200 file. Prints the time of each (best of ROUNDS runs of
# each, taken in turns), ours over ansilove's, and both files' sizes.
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

now() { date +%s%N; }
# The best of the rounds, in microseconds, of one command.
best() {
  local best=0 t0 t1
  for _ in $(seq "$rounds"); do
    t0=$(now)
    "$@" >/dev/null 2>&1
    t1=$(now)
    local us=$(((t1 - t0) / 1000))
    if [ "$best" -eq 0 ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}

worst=0
for f in "${files[@]}"; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  ours=$(best "$render" --png "$work/ours.png" "$f")
  theirs=$(best ansilove -q -o "$work/theirs.png" "$f")
  ours_bytes=$(stat -c %s "$work/ours.png")
  theirs_bytes=$(stat -c %s "$work/theirs.png")
  awk -v n="$name" -v o="$ours" -v t="$theirs" -v ob="$ours_bytes" -v tb="$theirs_bytes" 'BEGIN {
    printf "%-18s ours %6.1f ms, ansilove %6.1f ms: %.2f; PNG %7d bytes, ansilove %7d: %.2f\n",
      n, o / 1000, t / 1000, o / t, ob, tb, ob / tb }'
done
