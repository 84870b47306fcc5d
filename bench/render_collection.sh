#!/usr/bin/env bash
# dadodezi-render --each against ansilove over one collection of art: the
# sample art and the real art that ansilove ships, copies of them with a SAUCE
# record, and generated art of 25 to 200 rows, COUNT files in all (10000). ansilove runs once per file through
# xargs -P on as many processors as our workers use, with -S so that it obeys
# the SAUCE records as we do (without it, it ignores their iCE colours and
# draws another picture of the generated art). Prints files a second and CPU
# seconds for both, the ratios, the total PNG bytes of each, and how many of
# our PNGs are larger than ansilove's of the same file.
# Usage: bench/render_collection.sh BUILD_DIR [COUNT]
set -euo pipefail
build=$(cd "$1" && pwd)
count=${2:-10000}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
render="$build/tools/dadodezi-render"
command -v ansilove >/dev/null || { echo "ansilove is needed (apt-get install ansilove)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

python3 - "$work/art" "$count" "$repo"/examples/*.ANS /usr/share/doc/ansilove/examples/*/*.ans <<'PY'
import os, random, struct, sys
out, count = sys.argv[1], int(sys.argv[2])
os.makedirs(out)
samples = [open(path, 'rb').read() for path in sys.argv[3:] if os.path.isfile(path)]
def sauce(rows):
    return (b'\x1aSAUCE00' + b'Generated'.ljust(35) + b'bench'.ljust(20) + b''.ljust(20) +
            b'20261222' + struct.pack('<I', 0) + bytes([1, 1]) + struct.pack('<HHHH', 80, rows, 0, 0) +
            bytes([0, 1]) + b'IBM VGA'.ljust(22, b'\0'))
rng = random.Random(437)
for i in range(count):
    if i % 10 < 3:
        data = samples[i % len(samples)] + (sauce(25) if i % 2 else b'')
    else:
        rows = rng.randint(25, 200)
        parts = []
        for _ in range(rows):
            line = bytearray()
            column = 0
            while column < 79:
                if rng.random() < 0.3:
                    line += b'\x1b[%d;%d;%dm' % (rng.choice((0, 1, 5)), 30 + rng.randint(0, 7), 40 + rng.randint(0, 7))
                run = rng.randint(1, 12)
                line += bytes(rng.choice((0xb0, 0xb1, 0xb2, 0xdb, 0xdc, 0xdf, 0x20, 0x41 + i % 26)) for _ in range(run))
                column += run
            parts.append(bytes(line[:400]) + b'\r\n')
        data = b''.join(parts) + sauce(rows)
    open(os.path.join(out, 'F%05d.ANS' % i), 'wb').write(data)
PY

now() { date +%s.%N; }
# The CPU seconds (user and system) of all children waited for so far; `times`
# runs in this shell, since a subshell has no children of its own yet.
children_cpu() {
  times >"$work/times"
  awk 'NR == 2 {
    split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$work/times"
}
start=$(now)
children_cpu >"$work/cpu0"; cpu0=$(cat "$work/cpu0")
"$render" --each "$work/ours" "$work/art" 2>"$work/ours.log" || { cat "$work/ours.log" >&2; exit 1; }
ours=$(awk -v a="$(now)" -v b="$start" 'BEGIN {print a - b}')
children_cpu >"$work/cpu1"
cpu_ours=$(awk -v a="$(cat "$work/cpu1")" -v b="$cpu0" 'BEGIN {print a - b}')
mkdir "$work/theirs"
start=$(now)
children_cpu >"$work/cpu0"; cpu0=$(cat "$work/cpu0")
(cd "$work/art" && ls | xargs -P "$cores" -I{} ansilove -q -S -o "$work/theirs/{}.png" {} >/dev/null 2>&1) || true
theirs=$(awk -v a="$(now)" -v b="$start" 'BEGIN {print a - b}')
children_cpu >"$work/cpu1"
cpu_theirs=$(awk -v a="$(cat "$work/cpu1")" -v b="$cpu0" 'BEGIN {print a - b}')

made_ours=$(find "$work/ours" -name '*.png' | wc -l)
made_theirs=$(find "$work/theirs" -name '*.png' | wc -l)
bytes_ours=$(find "$work/ours" -name '*.png' -printf '%s\n' | awk '{s+=$1} END {print s}')
bytes_theirs=$(find "$work/theirs" -name '*.png' -printf '%s\n' | awk '{s+=$1} END {print s}')
# Ours are OUTDIR/art/NAME.png, ansilove's theirs/NAME.png.
larger=$( (find "$work/ours" -name '*.png' -printf 'ours %f %s\n'; find "$work/theirs" -name '*.png' -printf 'theirs %f %s\n') |
  awk '$1 == "ours" {o[$2] = $3} $1 == "theirs" {t[$2] = $3}
       END {n = 0; most = 0; for (f in o) if (f in t && o[f] > t[f]) { n++; r = o[f] / t[f] - 1; if (r > most) { most = r; name = f } }
            if (n) printf "%d (the most %s, +%.2f %%)", n, name, 100 * most; else printf "0" }')
awk -v c="$count" -v k="$cores" -v mo="$made_ours" -v mt="$made_theirs" -v to="$ours" \
  -v tt="$theirs" -v bo="$bytes_ours" -v bt="$bytes_theirs" -v co="$cpu_ours" \
  -v ct="$cpu_theirs" 'BEGIN {
  printf "files: %d (%d cores)\n", c, k
  printf "dadodezi-render --each: %d PNGs in %.2f s, %.0f files/s, %d bytes, %.1f CPU s\n", mo, to, mo / to, bo, co
  printf "ansilove via xargs -P:  %d PNGs in %.2f s, %.0f files/s, %d bytes, %.1f CPU s\n", mt, tt, mt / tt, bt, ct
  printf "rate ratio (ours over ansilove): %.2f\n", (mo / to) / (mt / tt)
  printf "CPU ratio (ours over ansilove, a file each): %.2f\n", (co / mo) / (ct / mt)
  printf "size ratio (ours over ansilove): %.2f\n", bo / bt
}'
echo "PNGs larger than ansilove's: $larger"
