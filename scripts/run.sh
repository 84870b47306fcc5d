#!/usr/bin/env bash
# Builds the viewer and starts it in examples/, on the sample art that ships with the project.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" --target dadodezi >/dev/null
cd "$root/examples"
exec "$root/build/release/viewer/dadodezi"
