#!/usr/bin/env bash
# Installs what the build needs, builds, and starts Norvo Note Manager on its default note book.
# Without a display (a headless machine) the program runs under xvfb-run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${NORVO_BUILD_DIR:-$here/build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$build/bin/norvo-note" "$@"
fi
exec "$build/bin/norvo-note" "$@"
