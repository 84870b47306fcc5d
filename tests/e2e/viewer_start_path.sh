#!/usr/bin/env bash
# dadodezi started on a path in a real terminal (tmux): FILE is shown first
# and Esc brings the file screen of FILE's directory; DIR opens on DIR's file
# screen; a missing FILE is one line and exit 2, with nothing drawn.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$2
dadodezi="$build/viewer/dadodezi"
[ -x "$dadodezi" ] || { echo "no $dadodezi" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/lib/tmux.bash" dadodezi-path-e2e
mkdir "$work/art" "$work/elsewhere"
cp "$source_dir/examples/SUNSET.ANS" "$source_dir/examples/LOGO.ANS" "$work/art/"
touch "$work/elsewhere/NOT-HERE.ANS"

tm -f /dev/null new-session -d -x 80 -y 25 "sleep 600"
tm set-option -g escape-time 0 >/dev/null

# Runs dadodezi ARGS in the pane from $work/elsewhere; the exit code lands in exit.code.
start() {
  rm -f "$work/exit.code"
  printf 'cd %q && clear && echo "before the viewer" && %q %s; echo $? >%q; sleep 600\n' \
    "$work/elsewhere" "$dadodezi" "$1" "$work/exit.code" >"$work/run.sh"
  tm respawn-pane -k "bash $work/run.sh"
}
ended_with() {
  wait_until 10 test -f "$work/exit.code" || true
  [ "$(cat "$work/exit.code" 2>/dev/null)" = "$1" ] || {
    echo "exit code $(cat "$work/exit.code" 2>/dev/null), want $1" >&2
    screen >&2
    exit 1
  }
}

fail=0
start "../art/SUNSET.ANS"
wait_for "S U N S E T   O V E R" 10
sleep 1.5  # Esc during the fade-in is gone from port 60h when the scroll looks
tm send-keys Escape
wait_for "Press═Enter═to═choose═a═file" 10
wait_for "LOGO.ANS···" 5
screen | grep -qF "NOT-HERE.ANS" && { echo "the file screen lists the start directory" >&2; fail=1; }
tm send-keys Escape
wait_for "∙ DAdODezi coded by Did <RIrI> ∙" 10
ended_with 0

start "$work/art"
wait_for "LOGO.ANS···" 10
screen | grep -qF "SUNSET.ANS··" || { echo "SUNSET.ANS not listed" >&2; fail=1; }
tm send-keys Escape
wait_for "∙ DAdODezi coded by Did <RIrI> ∙" 10
ended_with 0

start "GONE.ANS"
ended_with 2
sleep 0.2
expected=$'before the viewer\ndadodezi: GONE.ANS: no such file or directory'
[ "$(screen | sed '/^$/d')" = "$expected" ] || { echo "want only the line:" >&2; screen >&2; fail=1; }
exit $fail
