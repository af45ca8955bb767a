#!/usr/bin/env bash
# Builds the release preset and runs the game on the embedded defaults: the start-up screen,
# then the menu.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release
"$root/scripts/generate-data.sh" build/release
exec build/release/app/circlefall --data "$root/data" "$@"
