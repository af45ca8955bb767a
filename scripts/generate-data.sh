#!/usr/bin/env bash
# Regenerates the generated part of data/ when it is missing or stale.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
if [ -x "$root/$build/tools/circlefall-mapgen" ]; then
  "$root/$build/tools/circlefall-mapgen" --data "$root/data" --if-stale
fi
