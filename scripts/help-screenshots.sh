#!/usr/bin/env bash
# Takes the pictures of the help pages from the real windows, offscreen, on a sample note book,
# and writes them into resources/help/images (PNG, at most 640 pixels wide).
#
#   scripts/help-screenshots.sh [build folder]      (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/resources/help/images

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" --target norvo-helpshots norvo_template
mkdir -p "$out"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/tools/norvo-helpshots" "$build/bin" "$out"
