#!/usr/bin/env bash
# Builds the game and starts it, with the progress file named (if any), relative to the folder the
# command is run from; without one it continues the game left last, or on a first start opens a
# puzzle on its first own picture ("--empty" starts with the empty board). KALEIDRA_BUILD_DIR
# chooses another build folder than build/ (the end-to-end test runs the program of the build it
# belongs to); a folder already configured keeps its configuration.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KALEIDRA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target kaleidra dibreader
exec "$build/bin/kaleidra" "$@"
