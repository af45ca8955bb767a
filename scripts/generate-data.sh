#!/usr/bin/env bash
# Regenerates the generated part of data/ when it is missing or stale: the world first, then
# the scenes and templates made from it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
if [ -x "$root/$build/tools/circlefall-mapgen" ]; then
  "$root/$build/tools/circlefall-mapgen" --data "$root/data" --if-stale
fi
if [ -x "$root/$build/tools/circlefall-scenegen" ]; then
  "$root/$build/tools/circlefall-scenegen" --data "$root/data"
fi
