#!/usr/bin/env bash
# Builds the Debian package of Norvo Note Manager and checks it: the package is unpacked into a
# scratch root and both programs are run from there (tests/install/install_test.sh).
#
#   scripts/package.sh [BUILD_DIR]      (default: build-package; the .deb is left in BUILD_DIR)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-package}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVO_BUILD_BENCH=OFF -DNORVO_BUILD_TESTS=OFF
ninja -C "$build"
(cd "$build" && cpack --config CPackConfig.cmake)
deb=$(ls -t "$build"/norvo-note_*.deb | head -n1)
"$here/tests/install/install_test.sh" --deb "$deb"
echo "package: $deb"
