#!/usr/bin/env bash
# The three programs' command lines, as the host reads them before any PC
# starts: --help, --version, unknown options and arguments, DIR and FILE for
# the viewer, missing or unreadable paths. Without a terminal or a display an
# accepted command line ends at the presenter's message (exit 1); a refused
# one ends with one line on standard error and exit 2, nothing on stdout.
# (SDL may add its own lines while it looks for a display.)
set -euo pipefail
build=$1
source_dir=$2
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
exit $fail
