#!/usr/bin/env bash
# Builds the release preset and runs an offline match on the embedded defaults.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release
"$root/scripts/generate-data.sh" build/release
exec build/release/app/circlefall --data "$root/data" "$@"
