#!/usr/bin/env bash
# Instructions per input byte of LoadAnsiFile (callgrind, the function and
# all it calls), through dadodezi-render --bin: on the sample art, on real
# art that Debian's ansilove ships, and on generated art.
# Usage: bench/loader_instructions.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
render="$build/tools/dadodezi-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/generate_art.py" mixed "$work/MIXED.ANS" 1024
python3 "$here/generate_art.py" dense "$work/DENSE.ANS"

# Prints "name bytes instructions" for one file.
measure() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" \
    --toggle-collect='viewer::LoadAnsiFile*' "$render" --bin "$2" >/dev/null 2>"$work/err"
  echo "$1 $(stat -c %s "$2") $(awk '/^(summary|totals):/ {print $2; exit}' "$work/out")"
}

{
  for f in "$here"/../examples/*.ANS; do measure "sample:$(basename "$f")" "$f"; done
  for f in /usr/share/doc/ansilove/examples/*/*.ans; do
    [ -e "$f" ] && measure "real:$(basename "$f")" "$f"
  done
  measure generated:MIXED.ANS "$work/MIXED.ANS"
  measure generated:DENSE.ANS "$work/DENSE.ANS"
} | awk '{
  printf "%-28s %9d bytes %11d instructions %6.1f per byte\n", $1, $2, $3, $3 / $2
  split($1, kind, ":"); bytes[kind[1]] += $2; ir[kind[1]] += $3
} END {
  for (k in bytes) printf "%-10s all files: %.1f instructions per byte\n", k, ir[k] / bytes[k]
}'
