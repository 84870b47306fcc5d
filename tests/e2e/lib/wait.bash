# Sourced by the scripts that drive a program in a real terminal, once they
# have a `screen` function (the terminal's text now). Every wait is on a
# condition, so that a loaded machine makes a check slower, never wrong:
#   wait_for TEXT SECONDS [N]   until the screen shows TEXT as it is, looking N
#                               times a second (10); else shows the screen and
#                               ends the script
#   wait_gone TEXT SECONDS      until the screen no longer shows TEXT
#   wait_moving SECONDS         until the screen differs between two looks
#   wait_until SECONDS CMD...   until CMD succeeds
# The last three return 1 when the time is up, for the script to say why.

polls_pause() {
  local polls=$1
  printf '%d.%06d' $((1 / polls)) $((1000000 / polls % 1000000))
}

wait_for() {
  local polls=${3:-10} pause
  pause=$(polls_pause "$polls")
  for _ in $(seq $(($2 * polls))); do
    screen | grep -qF -- "$1" && return 0
    sleep "$pause"
  done
  echo "timed out waiting for: $1" >&2
  screen >&2
  exit 1
}

wait_gone() {
  for _ in $(seq $(($2 * 10))); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  return 1
}

wait_moving() {
  local before
  before=$(screen)
  for _ in $(seq $(($1 * 10))); do
    sleep 0.1
    [ "$(screen)" != "$before" ] && return 0
  done
  return 1
}

wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
