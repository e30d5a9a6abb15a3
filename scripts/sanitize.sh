#!/usr/bin/env bash
# Builds the project with AddressSanitizer + UndefinedBehaviorSanitizer (LeakSanitizer included)
# into ./build-asan (or $NORVO_ASAN_BUILD_DIR) and runs the test suite under them. Any report
# fails the run: undefined behaviour stops the process, a leak or memory error fails its test.
# Only leaks inside third-party libraries are suppressed (scripts/lsan.supp says which and why).
#
# Usage: scripts/sanitize.sh            the whole CTest suite (core and window tests)
#        scripts/sanitize.sh --core     only the core test program (what CI runs)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVO_ASAN_BUILD_DIR:-$here/build-asan}"
core_only=0
[ "${1:-}" = "--core" ] && core_only=1

"$here/scripts/install-deps.sh"
# -O1 keeps the build short and the stack traces readable. A folder configured before keeps its
# own build type.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" >/dev/null
fi
cmake -S "$here" -B "$build" -DNORVO_SANITIZE=ON -DNORVO_BUILD_BENCH=OFF >/dev/null

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/scripts/ubsan.supp"

if [ "$core_only" -eq 1 ]; then
  cmake --build "$build" --target norvo_core_tests -j "$(nproc)"
  cd "$build"
  exec ./bin/norvo_core_tests --gtest_brief=1
fi
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900
