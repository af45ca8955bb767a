#!/usr/bin/env bash
# Builds the normal and the sanitizer presets, bakes the data caches, and runs every test of each through ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # The navigation meshes are a cache baked from the scenes; baked once here, not by each test.
  "$root/scripts/generate-data.sh" "build/$preset"
  ctest --preset "$preset" -j "$jobs"
done
