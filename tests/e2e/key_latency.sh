#!/bin/bash
# Esc and Enter answer at once in a terminal without the kitty keyboard
# protocol (tmux): each key's median time to the screen's answer stays
# within a bound far above the 100 ms Esc timeout and a frame, and far below
# the second a key wait once slept with a lone ESC held.
#   tests/e2e/key_latency.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
python3 "$2/bench/key_latency.py" "$1" --runs 1 --bound 300
