#!/usr/bin/env bash
# A new applicant's whole run of rideded in a real terminal (tmux): typed
# answers, RIRI.APP checked byte for byte, the terminal restored afterwards;
# then too small a terminal, which it refuses.
set -euo pipefail
build=$(cd "$1" && pwd)
rideded="$build/appgen/rideded"
[ -x "$rideded" ] || { echo "no $rideded" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/lib/tmux.bash" rideded-e2e

# The pane's shell records the terminal settings around the run, then waits.
cat >"$work/run.sh" <<SCRIPT
cd "$work"
stty -g >before.stty
"$rideded"
echo \$? >exit.code
stty -g >after.stty
sleep 600
SCRIPT
tm -f /dev/null new-session -d -x 80 -y 25 "bash $work/run.sh"

type_line() {
  tm send-keys -l -- "$1"
  tm send-keys Enter
  sleep 0.2
}

wait_for "What Is Your Handle?" 10
type_line "  Zed, the quiet one"
wait_for "Regular Handle)" 5
type_line "\"Zero, Cool\""
wait_for "What Is Your First Name?" 5
type_line "Bob  "
for line in "I like ANSI" "" "lots"; do type_line "$line"; done
wait_for "ANSI? VGA? RIP?" 5
for line in "draw" "code, and more" ""; do type_line "$line"; done
wait_for "(y/N):" 5
type_line "n"
wait_for "Now Writing Your Application To RIRI.APP" 5
wait_for "Press Enter To Contiue!" 20
type_line ""
wait_until 20 test -f "$work/exit.code" || { echo "rideded did not end" >&2; screen >&2; exit 1; }
sleep 0.3

fail=0
[ "$(cat "$work/exit.code")" = 0 ] || { echo "exit code $(cat "$work/exit.code")" >&2; fail=1; }
screen | grep -qF "Dezora" || { echo "no caption on the last screen" >&2; fail=1; }

printf '%s\r\n' \
  "My Alias Is: Zed " \
  "The Alias I Will Use In RIrI Is: Zero, Cool" \
  " " \
  "My real first name is 'Bob  ' What A LAME NAME!@#" \
  " " \
  "Speaking of lame, this is why I want to join RIrI:" \
  "     I like ANSI" "     " "     lots" \
  " " \
  "Here's what I can do for RIRI.  I can do this because I sUCK%@%^@" \
  "     draw" "     code" "     " \
  " " \
  "Well I guess thats it. Please let me be in RIrI!@ I'm lame enough, I swear!" \
  >"$work/expected.app"
if ! cmp "$work/expected.app" "$work/RIRI.APP"; then
  diff <(od -c "$work/expected.app") <(od -c "$work/RIRI.APP") >&2 || true
  fail=1
fi

cmp -s "$work/before.stty" "$work/after.stty" || { echo "terminal modes not restored" >&2; fail=1; }
[ "$(tm display -p '#{alternate_on}')" = 0 ] || { echo "still on the alternate screen" >&2; fail=1; }
[ "$(tm display -p '#{cursor_flag}')" = 1 ] || { echo "cursor left hidden" >&2; fail=1; }

# Too small a terminal: nothing would be seen, so the generator says what it
# needs and stops, with no file written and the terminal as it was.
rm -f "$work/RIRI.APP" "$work/exit.code"
tm kill-server 2>/dev/null || true
for _ in $(seq 20); do
  tm -f /dev/null new-session -d -x 70 -y 20 "bash $work/run.sh" 2>/dev/null && break
  sleep 0.1
done
wait_for "needs a terminal of at least 80 x 25" 10
wait_until 5 test -f "$work/exit.code" || true
[ "$(cat "$work/exit.code" 2>/dev/null)" = 1 ] || { echo "small terminal: exit code not 1" >&2; fail=1; }
[ ! -e "$work/RIRI.APP" ] || { echo "small terminal: a file was written" >&2; fail=1; }
cmp -s "$work/before.stty" "$work/after.stty" || { echo "small terminal: modes not restored" >&2; fail=1; }
exit $fail
