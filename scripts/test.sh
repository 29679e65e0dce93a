#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs every test in a
# shuffled order; then runs the core's tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of the worker threads, of the image
# browser and of the code that shares the cores under ThreadSanitizer, and last a short run of
# every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# Every test program runs its tests in a new random order each time (the seed is printed), so that
# no test depends on what ran before it. Tests without a timeout of their own get this one.
export GTEST_SHUFFLE=1
timeout=120

# Every build here keeps line tables only (-g1): enough for the file and line of every frame of a
# backtrace or a sanitizer's report, and a fifth less work for the compiler than full debug data.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DKALEIDRA_BUILD_TESTS=ON -DKALEIDRA_BUILD_BENCHMARKS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout "$timeout" -LE e2e
if ctest --test-dir build -N -L e2e | grep -q 'Total Tests: [1-9]'; then
  ctest --test-dir build --output-on-failure --timeout "$timeout" -L e2e
fi

# Only the programs labelled "sanitize" are built a second time, at -O1: the sanitizers' own
# advice, and many times faster than -O0 with every check kept.
sanitized=$(ctest --test-dir build -N -L sanitize | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/test_\1/p')
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DKALEIDRA_SANITIZE=ON -DKALEIDRA_BUILD_APP=OFF -DKALEIDRA_BUILD_TESTS=ON
cmake --build build-sanitize -j "$jobs" --target dibreader $sanitized
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout "$timeout" -L sanitize

# Only the programs labelled "thread" are built a third time, also at -O1. Any report fails the test.
threaded=$(ctest --test-dir build -N -L thread | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/test_\1/p')
cmake -S . -B build-thread -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DKALEIDRA_SANITIZE_THREAD=ON -DKALEIDRA_BUILD_TESTS=ON
cmake --build build-thread -j "$jobs" --target dibreader $threaded
ctest --test-dir build-thread --output-on-failure -j "$jobs" --timeout "$timeout" -L thread

# Every fuzz target, built with clang into build-fuzz/, runs a fixed number of inputs from its seeds
# with a fixed random seed: about a minute in all. Any finding fails the run.
scripts/fuzz.sh --runs 3000 --jobs "$jobs"
