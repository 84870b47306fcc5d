#!/usr/bin/env bash
# Checks the include graph, then builds everything and runs every test: once
# as a normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then the rest of the build matrix, so that the code stays free of warnings:
# clang with its unit tests, and GCC at -O3 as the package is built, built only;
# last, where clang's libFuzzer is, the fuzz harnesses over their seed corpora and for a
# few seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
python3 scripts/check_includes.py
jobs=$(nproc)
strict=(-G Ninja -DDADODEZI_WERROR=ON)

cmake -S . -B build/release "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure

cmake -S . -B build/sanitize "${strict[@]}" -DCMAKE_BUILD_TYPE=Debug -DDADODEZI_SANITIZE=ON \
  >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize -j "$jobs" --output-on-failure

# The real programs' tests ran above; here the unit and scenario tests suffice.
cmake -S . -B build/clang "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/clang -j "$jobs"
ctest --test-dir build/clang -j "$jobs" --output-on-failure \
  -E '^e2e\.|^PngWindow\.|^ArtWindow\.|^Terminals/TerminalMatrix\.'

# The package's build: Release, with Debian's flags as every build here but the sanitizer and fuzz builds.
cmake -S . -B build/hardened "${strict[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/hardened -j "$jobs"

# clang with its libFuzzer runtime (libclang-rt-dev).
if command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  cmake -S . -B build/fuzz "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DDADODEZI_FUZZ=ON >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzzers
  ctest --test-dir build/fuzz -L fuzz -j "$jobs" --output-on-failure
fi
