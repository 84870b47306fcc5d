#!/bin/bash
# Builds the ANSI fuzz harness with clang (libFuzzer, ASan, UBSan) and runs it.
#   fuzz/run.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/fuzz
seconds=${1:-300}
shift || true

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDADODEZI_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" >/dev/null
cmake --build "$build" --target viewer
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$repo" "$repo/fuzz/ansi_fuzz.cpp" "$build/viewer/libviewer.a" "$build"/platform/libplatform_{dos,bios,pc}.a \
  -lpthread -o "$build/ansi_fuzz"

corpus=$build/corpus
mkdir -p "$corpus"
printf '\033[1;31mHi\033[5C\r\n\033[s\033[10A\033[u\t\f\032' >"$corpus/seed1"
printf 'a\r\n\033[0;1;44m\033[2J\033[99;99H\033[;5fX\r' >"$corpus/seed2"
cd "$build"
./ansi_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$@" "$corpus"
