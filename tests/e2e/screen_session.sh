#!/usr/bin/env bash
# dadodezi in a terminal larger than its screen, with the shell's old text
# on it (tmux 120 x 40): nothing old left around the screen from the start to
# after the exit; Ctrl-Z while viewing gives the shell a sane terminal, fg
# takes it back and Esc still leaves the view; shrinking below 80 x 25 shows
# the size needed, growing the screen again; names holding LF and CR listed,
# not acted on. All under `ulimit -f 100`.
set -euo pipefail
export LC_ALL=C.UTF-8  # columns counted in characters
build="$(cd "$1" && pwd)"
source_dir=$2
dadodezi="$build/viewer/dadodezi"
[ -x "$dadodezi" ] || { echo "no $dadodezi" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/lib/tmux.bash" dadodezi-screen
cp "$source_dir/examples/SUNSET.ANS" "$work/"
# Names holding LF and CR: listed, never acted on.
: >"$work/$(printf 'LF\nNAME.ANS')"
: >"$work/$(printf 'CR\rNAME.ANS')"
fail() { echo "FAIL: $*" >&2; screen >&2; exit 1; }

tm -f /dev/null new-session -d -x 120 -y 40 "env TERM=tmux-256color bash --norc --noprofile -i"
tm set -g status off
tm set-option -g escape-time 0 >/dev/null
tty="$(tm display -p '#{pane_tty}')"
tm send-keys "PS1='$ '; cd $work; for i in \$(seq 60); do printf 'old%.0s' \$(seq 30); echo; done" Enter
wait_for "oldoldold" 5
sleep 0.3
# A file size limit once killed it at start (the sound's shared memory).
tm send-keys "ulimit -f 100; $dadodezi" Enter

# Around the screen: blank on the terminal's black, from the first frames on.
outside() {  # the text right of column 80 and below row 25
  local line n=0
  while IFS= read -r line; do
    n=$((n + 1))
    if [ $n -le 25 ]; then printf '%s' "${line:80}"; else printf '%s' "$line"; fi
  done < <(screen) | tr -d ' '
}
wait_for "Press═Enter═to═choose═a═file" 10
wait_for "SUNSET.ANS···" 5
[ -z "$(outside)" ] || fail "old text around the screen at the start"
wait_gone old 5 || fail "old text on the screen"
# Each on its own row (as glyphs, or as the short alias the prompt can take).
screen | sed -n 15p | grep -qE '^CR.*NAME.*\.ANS·+0$' &&
  screen | sed -n 16p | grep -qE '^LF.*NAME.*\.ANS·+0$' ||
  fail "names with control bytes acted on"
[ "$(screen | sed -n 25p)" = "$(printf '═%.0s' $(seq 79))" ] || fail "row 25 written over"

tm send-keys Enter
wait_for "Enter the name of the ANSi to view:" 5
tm send-keys -l sunset.ans
tm send-keys Enter
wait_for "S U N S E T   O V E R" 10
sleep 1

# Ctrl-Z: the shell gets its own terminal back while the program is stopped.
tm send-keys C-z
wait_for "Stopped" 5
sleep 0.2
tm send-keys "stty -a > stopped.txt" Enter
wait_until 5 test -s "$work/stopped.txt" || fail "the shell did not answer while stopped"
settings="$(cat "$work/stopped.txt")"
grep -qE '(^| )icanon( |$)' <<<"$settings" && grep -qE '(^| )echo( |$)' <<<"$settings" ||
  fail "raw mode while stopped: $settings"
[ "$(tm display -p '#{cursor_flag}')" = 1 ] || fail "cursor hidden while stopped"
tm send-keys "fg" Enter
wait_gone "Stopped" 5 || fail "no full redraw after fg"
sleep 0.3
stty -F "$tty" -a | grep -qE '(^| )-icanon( |$)' || fail "not raw again after fg"
[ -z "$(outside)" ] || fail "text around the screen after fg"
tm send-keys Escape
wait_for "Press═Enter═to═choose═a═file" 10

# Too small, then large enough again.
tm resize-window -x 70 -y 20
wait_for "Make this terminal at least 80 x 25 (it is 70 x 20)" 5
[ "$(screen | grep -c .)" = 1 ] || fail "more than the one line while too small"
tm resize-window -x 120 -y 40
wait_for "Press═Enter═to═choose═a═file" 5
[ -z "$(outside)" ] || fail "text around the screen after growing"

tm send-keys Escape
wait_for "∙ DAdODezi coded by Did <RIrI> ∙" 10
prompt_on_row_2() { [ "$(screen | sed -n 2p)" = '$' ]; }
wait_until 5 prompt_on_row_2 || fail "no prompt on row 2 after the exit"
[ -z "$(outside)" ] || fail "text around the screen after the exit"
tm send-keys 'echo rc=$?' Enter  # fg's status: the program's
wait_for "rc=0" 5
[ "$(tm display -p '#{cursor_flag}')" = 1 ] || fail "cursor hidden afterwards"
echo "screen session: all passed"
