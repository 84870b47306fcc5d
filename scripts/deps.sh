#!/usr/bin/env bash
# Makes sure the Debian packages the project needs are installed.
# As root it installs what is missing; otherwise it prints the one line to run and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config          # build
  clang dpkg-dev                            # the build matrix: clang; Debian's hardening flags
  libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
  libsdl2-dev libpng-dev zlib1g-dev         # window, sound, PNG export
  libfreetype-dev                           # draws the TrueType pixel fonts of fonts-pc
  libncurses-dev                            # terminfo: a terminal's colours
  fonts-pc                                  # the IBM VGA, EGA and CGA ROM fonts everything draws with
  console-data                              # the 8x16 console font used where fonts-pc is missing
  tmux xvfb                                 # end-to-end tests: a real terminal, a headless display
  kitty                                     # end-to-end test in a terminal with the kitty keyboard protocol
  xdotool imagemagick                       # typing into and screenshotting the window under Xvfb
  xterm                                     # the sixel terminal of the real-terminal tests; kitty too
  konsole mlterm alacritty stterm rxvt-unicode xfce4-terminal zutty  # the terminal matrix test
  libx11-dev                                # the matrix test reads the X screen back to time keys
  ansilove                                  # a peer ANSI renderer the PNG export is compared with
  python3                                   # the include-graph check
  libclang-rt-dev                           # libFuzzer, for the fuzz harnesses
  libarchive-dev                            # art packs (ZIP and others) for dadodezi-render --each
  lintian                                   # the package's test: Debian's checks of the .deb
  desktop-file-utils xdg-utils              # the desktop test: the entry, its MIME types, xdg-open;
  libfile-mimeinfo-perl libglib2.0-bin      # the MIME lookups of xdg-mime without a desktop and of gio
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
