#!/usr/bin/env bash
# The three programs' command lines, as the host reads them before any PC
# starts: --help (ending with where to report), --version (with copyright and
# licence), long options abbreviated or with =, unknown options and arguments,
# options that contradict each other, DIR and FILE for the viewer, missing or
# unreadable paths; then in a terminal of its own (script): a .BIN refused
# there unless -o - asks, and a terminal without colour (vt100) refused. Without a terminal or a display an
# accepted command line ends at the presenter's message (exit 1); a refused
# one ends with one line on standard error and exit 2, nothing on stdout.
# (SDL may add its own lines while it looks for a display.)
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
dadodezi="$build/viewer/dadodezi"
rideded="$build/appgen/rideded"
render="$build/tools/dadodezi-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/PIPE.ANS"
unset DISPLAY WAYLAND_DISPLAY DADODEZI_PRESENTER
version=$(sed -n 's/^project(dadodezi VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
examples="$source_dir/examples"
no_display="Nothing to show the program on"

# exit code | stream the text is on (out, err) | text | command
cases=(
  "0|out|usage: dadodezi [DIR|$dadodezi --help"
  "0|out|dadodezi $version|$dadodezi --version"
  "0|out|usage: rideded|$rideded -h"
  "0|out|rideded $version|$rideded --version"
  "0|out|usage: dadodezi-render|$render --help"
  "0|out|dadodezi-render $version|$render --version"
  "0|out|usage: dadodezi [DIR|$dadodezi --he"
  "0|out|rideded $version|$rideded --vers"
  "0|out|dadodezi-render $version|$render --v"
  "2|err|dadodezi: --version takes no value (try --help)|$dadodezi --version=2"
  "2|err|dadodezi-render: --png and --bin: choose one|$render --png=$work/x.png --bin $examples/SUNSET.ANS"
  "2|err|dadodezi-render: --bin and --png: choose one|$render --bin --png $work/x.png $examples/SUNSET.ANS"
  "2|err|dadodezi-render: ambiguous option --i (--ice, --info) (try --help)|$render --i $examples/SUNSET.ANS"
  "2|err|dadodezi: unknown option --frobnicate (try --help)|$dadodezi --frobnicate"
  "2|err|rideded: unknown option -x (try --help)|$rideded -x"
  "2|err|rideded: unexpected argument $examples (try --help)|$rideded $examples"
  "2|err|dadodezi-render: unknown option --frobnicate (try --help)|$render --frobnicate"
  "2|err|dadodezi: unexpected argument $examples (try --help)|$dadodezi $examples $examples"
  "2|err|dadodezi: $work/GONE.ANS: no such file or directory|$dadodezi $work/GONE.ANS"
  "2|err|dadodezi: $work/GONE/: no such file or directory|$dadodezi $work/GONE/"
  "2|err|dadodezi: $work/PIPE.ANS: not a readable file|$dadodezi $work/PIPE.ANS"
  "1|err|$no_display|$dadodezi $examples"
  "1|err|$no_display|$dadodezi $examples/SUNSET.ANS"
  "1|err|$no_display|$dadodezi -- $examples/SUNSET.ANS"
)

fail=0
for program in "$dadodezi" "$rideded" "$render"; do
  "$program" --help | tail -1 | grep -q '^Report problems to .*<.*@.*>\.$' ||
    { echo "FAIL: $program --help does not end with where to report" >&2; fail=1; }
  "$program" --version | grep -q '^Copyright (c) ' && "$program" --version | grep -q '^Licence: MIT' ||
    { echo "FAIL: $program --version has no copyright and licence" >&2; fail=1; }
done
for entry in "${cases[@]}"; do
  IFS='|' read -r code stream text command <<<"$entry"
  status=0
  # shellcheck disable=SC2086 # the command's words
  $command >"$work/out" 2>"$work/err" </dev/null || status=$?
  other=$([ "$stream" = out ] && echo err || echo out)
  if [ "$status" != "$code" ] || ! grep -qF -- "$text" "$work/$stream" ||
    { [ "$code" = 2 ] && { [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" != 1 ]; }; } ||
    { [ "$code" = 0 ] && [ -s "$work/$other" ]; }; then
    echo "FAIL: $command: exit $status (want $code), want \"$text\" on std$stream" >&2
    sed 's/^/  stdout: /' "$work/out" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    fail=1
  fi
done

# In a terminal: exit code | text | command. script gives the program a terminal of its own
# (standard error is that terminal too).
terminal_cases=(
  "2|--bin writes binary data: not to a terminal|$render --bin $examples/SUNSET.ANS"
  "0||$render --bin -o - $examples/SUNSET.ANS"
  "1|dadodezi needs a terminal with colour: terminfo gives TERM=vt100 none|env TERM=vt100 $dadodezi $examples"
  "1|rideded needs a terminal with colour: terminfo gives TERM=vt100 none|env TERM=vt100 $rideded"
)
for entry in "${terminal_cases[@]}"; do
  IFS='|' read -r code text command <<<"$entry"
  status=0
  script -qec "$command" /dev/null </dev/null >"$work/tty" 2>&1 || status=$?
  if [ "$status" != "$code" ] || ! grep -qF -- "$text" "$work/tty"; then
    echo "FAIL: in a terminal, $command: exit $status (want $code), want \"$text\"" >&2
    head -c 2000 "$work/tty" | cat -v | sed 's/^/  terminal: /' >&2
    fail=1
  fi
done
[ "$(script -qec "$render --bin -o - $examples/SUNSET.ANS" /dev/null </dev/null | wc -c)" -ge 32000 ] ||
  { echo "FAIL: --bin -o - wrote less than the .BIN into the terminal" >&2; fail=1; }
exit $fail
