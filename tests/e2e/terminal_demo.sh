#!/usr/bin/env bash
# The terminal presenter in a real terminal (tmux): presenter-demo draws,
# fades, blinks, scrolls down to the screen it inherited, and leaves the
# terminal as it found it on every way out (exit codes 0, 1, 255, and each
# signal that ends a process). A terminal too small gets the message on
# standard error.
set -euo pipefail
build="$(cd "$1" && pwd)"
demo="$build/tools/presenter-demo"
[ -x "$demo" ] || { echo "missing $demo"; exit 1; }
# shellcheck source=SCRIPTDIR/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/lib/tmux.bash" terminal-e2e
fail() { echo "FAIL: $*"; echo "--- screen:"; tm capture-pane -p -t e2e || true; exit 1; }

# Waits until the pane shows a line matching the pattern (-e: with colours).
wait_for_line() {
  local options=-p
  [ "$1" = -e ] && options=-pe && shift
  for _ in $(seq 100); do
    tm capture-pane $options -t e2e | grep -q -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}

start_shell() {  # columns rows
  tm kill-server 2>/dev/null || true
  # A server that was just killed may still hold the socket for a moment.
  local tries
  for tries in $(seq 20); do
    tm -f /dev/null new-session -d -s e2e -x "$1" -y "$2" \
      "env TERM=tmux-256color COLORTERM=truecolor bash --norc --noprofile" 2>/dev/null && break
    sleep 0.1
  done
  [ "$tries" -lt 20 ] || tm has-session -t e2e || fail "tmux would not start"
  tm set -t e2e status off
  tm send-keys -t e2e "PS1='$ '; cd $work; stty -g > before; clear; echo hello from the shell" Enter
  wait_for_line "^hello from the shell"
}

# In a shell of its own: an interactive one would drop the rest of the line
# after a child that died of SIGINT.
run_demo() {
  tm send-keys -t e2e "clear; printf '\\033[31mred words\\033[0m\\n'; bash -c '\"\$0\" 2>err; echo rc=\$?' $demo; stty -g > after" Enter
  wait_for_line "presenter-demo  Up/Down"
}

expect_restored() {  # exit code
  wait_for_line "rc=$1\\( \\|$\\)"
  sleep 0.2
  cmp -s "$work/before" "$work/after" || fail "terminal settings not restored: $(cat "$work/after")"
  [ "$(tm display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
}

demo_pid() {
  local shell runner
  shell="$(tm display -p -t e2e '#{pane_pid}')"
  runner="$(pgrep -P "$shell" -x bash)"
  pgrep -P "$runner" -x presenter-demo
}

# --- drawing, blink, scrolling, Esc: exit code 0 with its last line left.
start_shell 80 25
run_demo
wait_for_line "☺ ☻ ♥ ♦"
wait_for_line -e "48;2;0;0;170m .*presenter-demo"  # the title faded in, blue in 24-bit colour
seen_on=0 seen_off=0
for _ in $(seq 30); do
  if tm capture-pane -p -t e2e | grep -q "blinking    steady"; then seen_on=1; else seen_off=1; fi
  sleep 0.05
done
[ $seen_on = 1 ] && [ $seen_off = 1 ] || fail "blinking text did not blink (on $seen_on, off $seen_off)"
for _ in $(seq 25); do tm send-keys -t e2e Down; done
wait_for_line "^red words"
wait_for_line -e "38;2;170;0;0m.*red words"
tm send-keys -t e2e Up
wait_for_line "^row 24"
tm send-keys -t e2e Escape
expect_restored 0
tm capture-pane -p -t e2e | head -1 | grep -q "^presenter-demo ended" || fail "last line not left"

# --- exit code 1 and Ctrl-C (255).
run_demo
tm send-keys -t e2e 1
expect_restored 1
run_demo
tm send-keys -t e2e C-c
expect_restored 255

# --- signals: the terminal comes back and the process dies of the signal.
for signal in TERM HUP INT USR1 USR2 ALRM VTALRM PROF PIPE XCPU SYS TRAP PWR RTMIN+3; do
  run_demo
  pid="$(demo_pid)" || fail "no demo process"
  kill -s "$signal" "$pid"
  expect_restored "$((128 + $(kill -l "$signal")))"
done

# --- too small a terminal: the message on standard error, exit code 1.
start_shell 70 20
tm send-keys -t e2e "$demo 2>err; echo rc=\$?; stty -g > after" Enter
wait_for_line "^presenter-demo: no usable display"
expect_restored 1
grep -q "presenter-demo needs a terminal of at least 80 x 25; this one is 70 x 20." "$work/err" &&
  grep -q "Make its window larger or its font smaller" "$work/err" ||
  fail "no size message: $(cat "$work/err")"

echo "terminal presenter e2e: all passed"
