#!/usr/bin/env bash
# Regenerates the generated part of data/ when it is missing or stale: the world, then
# what is made from it (scenes and templates, navigation meshes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
tools="$root/$build/tools"
[ -x "$tools/mapgen/circlefall-mapgen" ] && mapgen="$tools/mapgen/circlefall-mapgen" || mapgen="$tools/circlefall-mapgen"
"$mapgen" --data "$root/data" --if-stale
for tool in scenegen navbake callsgen; do
  exe=""
  for candidate in "$tools/$tool/circlefall-$tool" "$tools/circlefall-$tool"; do
    [ -x "$candidate" ] && exe="$candidate" && break
  done
  [ -n "$exe" ] && "$exe" --data "$root/data" $( [ "$tool" = navbake ] && echo --if-stale )
done
exit 0
