#!/usr/bin/env bash
# Builds the release preset and runs the room and account services as programs of their own
# on this machine's loopback, until one of them ends or the script is interrupted. Games
# started meanwhile find them answering and start none of their own, so a room outlives
# whichever program made it.
#   scripts/services.sh [--rooms-port N] [--accounts-port N] [--database FILE]
# The defaults are the ports a game looks at and the account database a game would use with
# its default settings file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rooms_port=47600
accounts_port=8470
database="${XDG_DATA_HOME:-$HOME/.local/share}/circlefall/accounts.db"
while [ $# -gt 0 ]; do
  case "$1" in
    --rooms-port) rooms_port=$2; shift 2 ;;
    --accounts-port) accounts_port=$2; shift 2 ;;
    --database) database=$2; shift 2 ;;
    *) echo "services.sh: unknown argument $1 (known: --rooms-port N, --accounts-port N, --database FILE)" >&2; exit 2 ;;
  esac
done
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release
"$root/scripts/generate-data.sh" build/release
mkdir -p "$(dirname "$database")"

build/release/services/rooms/circlefall-rooms --port "$rooms_port" --calls "$root/data/calls.json" &
rooms=$!
build/release/services/accounts/circlefall-accounts --port "$accounts_port" --database "$database" &
accounts=$!
# Either one ending, or an interrupt, stops the other: a half set of services would only
# mislead the games.
trap 'kill "$rooms" "$accounts" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
wait -n
