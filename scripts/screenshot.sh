#!/usr/bin/env bash
# Makes docs/screenshot.png, a game in play, from the end-to-end test's own run: the test plays a
# new puzzle in a real window on a virtual screen and keeps its screenshots; the one halfway
# through the game, cut to the window, is the picture. Builds like the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALEIDRA_BUILD_TESTS=ON
cmake --build build -j "$(nproc)" --target test_e2e
test=PlaysANewPuzzleFromTheBrowserAfterANewStart
(cd build/bin && ./test_e2e --gtest_filter="PlayWindowTest.$test")
mkdir -p docs
# The window opens at the screen's corner with 1036 x 818 pixels.
convert "build/e2e-artifacts/$test/play-6.png" -crop 1036x818+0+0 +repage docs/screenshot.png
echo "docs/screenshot.png"
