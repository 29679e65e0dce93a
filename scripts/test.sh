#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; then runs the image, plug-in and
# cipher tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the tests of the
# worker thread and the image browser under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -LE e2e
if ctest --test-dir build -N -L e2e | grep -q 'Total Tests: [1-9]'; then
  ctest --test-dir build --output-on-failure -L e2e
fi

# Only the programs labelled "sanitize" are built a second time.
sanitized=$(ctest --test-dir build -N -L sanitize | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/test_\1/p')
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALEIDRA_SANITIZE=ON -DKALEIDRA_BUILD_APP=OFF
cmake --build build-sanitize -j "$jobs" --target dibreader $sanitized
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L sanitize

# Only the programs labelled "thread" are built a third time. Any report fails the test.
threaded=$(ctest --test-dir build -N -L thread | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/test_\1/p')
cmake -S . -B build-thread -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALEIDRA_SANITIZE_THREAD=ON
cmake --build build-thread -j "$jobs" --target dibreader $threaded
ctest --test-dir build-thread --output-on-failure -j "$jobs" -L thread
