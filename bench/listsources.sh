#!/usr/bin/env bash
# Note-list source figures: reload of All notes, find by title, memory per row, icon-list sort,
# and the batched move of 10,000 notes, each beside the sqlite3 shell doing the same work.
#
# Called by bench/run.sh with its build, note book and helpers; runs on its own too:
#   bench/listsources.sh                  (uses NORVO_BENCH_BUILD, default build-bench-release,
#                                          and generates a note book of NORVO_BENCH_NOTES notes)
# Exit status 3: a figure missed its goal.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-5}
NOTES=${NORVO_BENCH_NOTES:-100000}
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

PROGRAM=$BUILD/bin/norvo-bench-listsources
if [ ! -x "$PROGRAM" ]; then
    echo "bench: $PROGRAM is missing; build the target norvo-bench-listsources in $BUILD" >&2
    exit 1
fi

WORK=${NORVO_BENCH_TMP:-}
BOOK=${NORVO_BENCH_BOOK:-}
OWN_WORK=""
if [ -z "$WORK" ]; then
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench-listsources.XXXXXX")
    OWN_WORK=$WORK
    trap 'rm -rf "$OWN_WORK"' EXIT
fi
if [ -z "$BOOK" ]; then
    BOOK=$WORK/listsources-book.nnm
    echo "Generating $NOTES notes ..."
    "$BUILD/bin/norvo-bench-gen" --notes "$NOTES" --force "$BOOK" >/dev/null
    bench_header
fi

OUT=$WORK/listsources.out
"$PROGRAM" --runs "$RUNS" "$BOOK" "$WORK" >"$OUT"
MISSED=0
while IFS=$'\t' read -r kind name a b goal; do
    case $kind in
        row) bench_row "$name" "$a" "$b" "$goal" || MISSED=1 ;;
        value) bench_value "$name" "$a" "$b" ;;
        missed) MISSED=1 ;;
    esac
done <"$OUT"
rm -f "$OUT"
[ "$MISSED" = 0 ] || exit 3
