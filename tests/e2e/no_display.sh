#!/usr/bin/env bash
# Without a terminal and without a display (cron, a script, ssh without a
# terminal) both programs say so and end with 1 at once, instead of running
# on a window nobody sees.
set -euo pipefail
build="$(cd "$1" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
for program in viewer/dadodezi appgen/rideded; do
  start=$(date +%s%N)
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DADODEZI_PRESENTER \
    timeout 10 setsid -w "$build/$program" </dev/null >out 2>err || code=$?
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  [ "$code" = 1 ] || { echo "$program: exit code $code" >&2; fail=1; }
  [ "$elapsed_ms" -lt 1000 ] || { echo "$program: took $elapsed_ms ms" >&2; fail=1; }
  grep -q "^Nothing to show the program on" err || { echo "$program: $(cat err)" >&2; fail=1; }
  [ ! -s out ] || { echo "$program wrote to standard output" >&2; fail=1; }
done
[ -z "$(ls)" ] || [ "$(ls)" = "$(printf 'err\nout')" ] || { echo "files left: $(ls)" >&2; fail=1; }
exit $fail
