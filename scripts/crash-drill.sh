#!/usr/bin/env bash
# The full crash, fault and full-disk drill: builds norvo-cli and the drill into ./build (or
# $NORVO_BUILD_DIR), then kills every bulk operation of norvo-cli at 50 statement numbers spread
# over its run and at 50 moments of it, makes 50 of its statements fail, and runs the file
# operations under shrinking file-size limits. Prints per operation the kill points tried and
# survived, the notes lost and the faults handled; exits non-zero when a note book did not survive.
#
# Usage: scripts/crash-drill.sh [--points N] [--timed N] [--faults N] [--only OP,OP] [--no-disk]
#        [--no-crash] [--keep FOLDER]
# Operations: import-csv import-notebook sync paste move delete compact tick
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVO_BUILD_DIR:-$here/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  "$here/scripts/install-deps.sh"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${NORVO_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$build" --target norvo-crash-drill -j "$(nproc)"
exec "$build/bin/norvo-crash-drill" --timed 50 "$@"
