#!/usr/bin/env bash
# The build installed into a staging directory as a packager does
# (DESTDIR, prefix /usr): the installed programs run, show a file in a real
# terminal (tmux) and find the window's font; the man pages and documents are
# there. Then the Debian package from CPack: its dependencies, its files, and
# the programs unpacked from it.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$2
# shellcheck source=SCRIPTDIR/lib/tmux.bash
source "$(dirname "${BASH_SOURCE[0]}")/lib/tmux.bash" staged-install
version=$(sed -n 's/^project(dadodezi VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
programs=(dadodezi rideded dadodezi-render)
fail=0
problem() { echo "$*" >&2; fail=1; }

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log"
bin="$stage/usr/bin"
doc="$stage/usr/share/doc/dadodezi"
for program in "${programs[@]}"; do
  [ "$("$bin/$program" --version | sed -n 1p)" = "$program $version" ] || problem "$program --version"
  page="$stage/usr/share/man/man1/$program.1.gz"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep "^NAME" >/dev/null || problem "no man page $page"
done
for file in README.md.gz copyright changelog.gz examples/SUNSET.ANS; do
  [ -f "$doc/$file" ] || problem "no $doc/$file"
done
# grep reads to the end: with -q it could leave at the match and fail the pipe with SIGPIPE.
"$bin/dadodezi-render" "$doc/examples/SUNSET.ANS" | grep -F "S U N S E T   O V E R" >/dev/null ||
  problem "the installed dadodezi-render does not render"

# The installed viewer in a terminal, on a file named on its command line.
tm -f /dev/null new-session -d -x 80 -y 25 "$bin/dadodezi $doc/examples/SUNSET.ANS; sleep 600"
wait_for "S U N S E T   O V E R" 10

# The installed window, on SDL's offscreen display: without its font it would
# end at once with the reason. A build with the window names the SDL library
# it loads.
if grep -qaF libSDL2-2.0.so.0 "$bin/dadodezi"; then
  DADODEZI_PRESENTER=window SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$bin/dadodezi" "$doc/examples" </dev/null >/dev/null 2>"$work/window.err" &
  viewer=$!
  sleep 2
  if kill -0 "$viewer" 2>/dev/null; then
    kill -TERM "$viewer"
    wait "$viewer" || true
  else
    problem "the installed window did not stay: $(cat "$work/window.err")"
  fi
fi

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >cpack.log 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/package/dadodezi_"$version"_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in "fonts-pc | console-data" libc6 zlib1g libfreetype6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || problem "Depends lacks $needed: $depends"
done
if grep -qaF libSDL2-2.0.so.0 "$bin/dadodezi"; then
  [ "$(dpkg-deb -f "$deb" Recommends)" = libsdl2-2.0-0 ] || problem "the package does not recommend SDL"
fi
contents=$(dpkg-deb -c "$deb")
for program in "${programs[@]}"; do
  for path in "./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"; do
    grep -qF " $path" <<<"$contents" || problem "$deb lacks $path"
  done
done
dpkg-deb -x "$deb" "$work/unpacked"
for program in "${programs[@]}"; do
  [ "$("$work/unpacked/usr/bin/$program" --version | sed -n 1p)" = "$program $version" ] ||
    problem "unpacked $program --version"
done
exit $fail
