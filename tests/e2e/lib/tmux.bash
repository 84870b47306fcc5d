# Sourced by the scripts that drive a program in a real terminal (tmux):
#   source .../tmux.bash NAME
# gives a tmux server of the script's own (socket named after NAME), a scratch
# directory $work, both gone when the script ends, and
#   tm ARGS...                 tmux on that server
#   screen                     the pane's text
#   wait_for TEXT SECONDS [N]  waits, looking N times a second (10), until the
#                              pane shows TEXT as it is; else shows the pane
#                              and ends the script
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

socket="$1-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$socket" "$@"; }
# The pane's programs may write into $work for a moment after the server goes.
cleanup() {
  tm kill-server 2>/dev/null || true
  sleep 0.1
  rm -rf "$work" || true
}
trap cleanup EXIT

screen() { tm capture-pane -p; }

wait_for() {
  local polls=${3:-10} pause
  printf -v pause '%d.%06d' $((1 / polls)) $((1000000 / polls % 1000000))
  for _ in $(seq $(($2 * polls))); do
    screen | grep -qF -- "$1" && return 0
    sleep "$pause"
  done
  echo "timed out waiting for: $1" >&2
  screen >&2
  exit 1
}
