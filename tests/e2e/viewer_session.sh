#!/usr/bin/env bash
# A new user's session of dadodezi in a real terminal (tmux): the list shown,
# a name typed, the file shown and scrolled, Esc twice; the screen read back
# and the terminal restored afterwards.
set -euo pipefail
build=$1
source_dir=$2
dadodezi="$build/viewer/dadodezi"
[ -x "$dadodezi" ] || { echo "no $dadodezi" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/lib/tmux.bash" dadodezi-e2e
cp "$source_dir/examples/SUNSET.ANS" "$source_dir/examples/LOGO.ANS" "$work/"

# The pane's shell records the terminal settings around the run, then waits.
cat >"$work/run.sh" <<SCRIPT
cd "$work"
stty -g >before.stty
"$dadodezi"
echo \$? >exit.code
stty -g >after.stty
stty -a >after.txt
sleep 600
SCRIPT
tm -f /dev/null new-session -d -x 80 -y 25 "bash $work/run.sh"
tm set-option -g escape-time 0 >/dev/null

keys() { tm send-keys "$@"; }

fail=0
wait_for "Press═Enter═to═choose═a═file" 10
wait_for "LOGO.ANS···" 5
screen | grep -qF "SUNSET.ANS··" || { echo "SUNSET.ANS not listed" >&2; fail=1; }
screen | grep -qF "DAdODezi Version 0.5ß" || { echo "no title" >&2; fail=1; }
keys Enter
wait_for "Enter the name of the ANSi to view:" 5
keys -l "sunset.ans"
keys Enter
wait_for "S U N S E T   O V E R" 10
sleep 1.5  # the fade-in and a little swing of its own
# Down held: the terminal repeats it; the view runs ahead by whole rows.
for _ in $(seq 40); do keys Down; sleep 0.03; done
wait_gone "S U N S E T   O V E R" 10 || { echo "the view did not scroll" >&2; screen >&2; fail=1; }
keys Escape
wait_for "Press═Enter═to═choose═a═file" 10
keys Escape
wait_for "∙ DAdODezi coded by Did <RIrI> ∙" 10
wait_until 10 test -f "$work/exit.code" || { echo "dadodezi did not end" >&2; screen >&2; exit 1; }
sleep 0.3

[ "$(cat "$work/exit.code")" = 0 ] || { echo "exit code $(cat "$work/exit.code")" >&2; fail=1; }
cmp -s "$work/before.stty" "$work/after.stty" || { echo "terminal settings not restored" >&2; fail=1; }
grep -qE '(^| )echo( |$)' "$work/after.txt" && grep -qE '(^| )icanon( |$)' "$work/after.txt" || {
  echo "echo or icanon off afterwards" >&2
  fail=1
}
[ "$(tm display-message -p '#{cursor_flag}')" = 1 ] || { echo "cursor hidden afterwards" >&2; fail=1; }
exit $fail
