# Sourced by the scripts that drive a program in a real terminal (tmux):
#   source .../tmux.bash NAME
# gives a tmux server of the script's own (socket named after NAME), a scratch
# directory $work, both gone when the script ends, and
#   tm ARGS...                 tmux on that server
#   screen                     the pane's text
# and the waits of wait.bash on that text.
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

socket="$1-$$-$RANDOM"
work=$(mktemp -d)
# The server's socket in a directory of the script's own: a killed server
# leaves its socket behind.
sockets=$(mktemp -d)
tm() { TMUX_TMPDIR="$sockets" tmux -L "$socket" "$@"; }
# The pane's programs may write into $work for a moment after the server goes.
cleanup() {
  tm kill-server 2>/dev/null || true
  sleep 0.1
  rm -rf "$work" "$sockets" || true
}
trap cleanup EXIT

screen() { tm capture-pane -p; }

source "$(dirname "${BASH_SOURCE[0]}")/wait.bash"
