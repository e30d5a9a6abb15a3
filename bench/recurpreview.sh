#!/usr/bin/env bash
# The next ten occurrences the reminder options window lists, per kind of recurrence (median of
# the runs; goal at most 100 ms each, the pause after which the window refreshes the list), and
# the daily one beside testing the occurrence at every three-second tick.
#
# Called by bench/run.sh with its build and helpers; runs on its own too:
#   bench/recurpreview.sh                 (uses NORVO_BENCH_BUILD, default build-bench-release)
# Exit status 3: a figure missed its goal.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-5}
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

PROGRAM=$BUILD/bin/norvo-bench-recurpreview
if [ ! -x "$PROGRAM" ]; then
    echo "bench: $PROGRAM is missing; build the target norvo-bench-recurpreview in $BUILD" >&2
    exit 1
fi
[ -n "${NORVO_BENCH_BOOK:-}" ] || bench_header

MISSED=0
while IFS=$'\t' read -r kind name a b goal; do
    case $kind in
        value) bench_value "$name" "$a" "$b" ;;
        missed) MISSED=1 ;;
    esac
done < <("$PROGRAM" --runs "$RUNS")
[ "$MISSED" = 0 ] || exit 3
