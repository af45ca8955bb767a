#!/usr/bin/env bash
# Regenerates the generated part of data/ when it is missing or stale: the world first, then
# the scenes and templates made from it, then the navigation meshes baked from the scenes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
tools="$root/$build/tools"
if [ -x "$tools/circlefall-mapgen" ]; then
  "$tools/circlefall-mapgen" --data "$root/data" --if-stale
fi
if [ -x "$tools/circlefall-scenegen" ]; then
  "$tools/circlefall-scenegen" --data "$root/data"
fi
if [ -x "$tools/circlefall-navbake" ]; then
  "$tools/circlefall-navbake" --data "$root/data" --if-stale
fi
