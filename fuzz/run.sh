#!/bin/bash
# Builds the libFuzzer harnesses with clang (ASan, UBSan) and runs them, one
# after another, each from a copy of its seed corpus in the build directory.
#   fuzz/run.sh [SECONDS] [HARNESS...]     (default 300 s, every harness)
# Harnesses: ansi terminal_input terminal_replies captured_screen crunched psf sauce member_path
# dos_names truetype png_deflate.
# FUZZ_FLAGS adds libFuzzer flags, e.g. FUZZ_FLAGS="-jobs=2 -workers=2".
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$repo/build/fuzz}
seconds=${1:-300}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(ansi terminal_input terminal_replies captured_screen crunched psf sauce member_path dos_names truetype png_deflate)

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDADODEZI_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzzers

for name in "${harnesses[@]}"; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  # The seeds kept in the repository, or those the build writes (truetype's fonts).
  for seeds in "$repo/fuzz/corpus/$name" "$build/fuzz/seeds/$name"; do
    if [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus"/; fi
  done
  echo "== $name: $seconds s"
  # shellcheck disable=SC2086  # FUZZ_FLAGS is a list of flags
  (cd "$build" && "./fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/${name}-" ${FUZZ_FLAGS:-} \
    "$corpus")
done
