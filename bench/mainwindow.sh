#!/usr/bin/env bash
# Main window figures on the generated note book, in the real window offscreen (shown, laid out
# and painted): switching folders All notes <-> a folder of about 1,000 notes in the table, the
# icon list and the cards, and a find by title over All notes, each beside the same work of the
# note-list source alone (goal: the window adds at most 50%; the table's switch to All notes also
# has the goal of 300 ms).
#
# Called by bench/run.sh with its build, note book and helpers; runs on its own too:
#   bench/mainwindow.sh                   (uses NORVO_BENCH_BUILD, default build-bench-release,
#                                          and generates a note book of NORVO_BENCH_NOTES notes)
# Pictures of the window in every view (needs xvfb-run):
#   bench/mainwindow.sh --screenshots DIR [NOTES]
# Exit status 3: a figure missed its goal.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-5}
NOTES=${NORVO_BENCH_NOTES:-100000}
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

PROGRAM=$BUILD/bin/norvo-bench-mainwindow
if [ ! -x "$PROGRAM" ]; then
    echo "bench: $PROGRAM is missing; build the target norvo-bench-mainwindow in $BUILD" >&2
    exit 1
fi

WORK=${NORVO_BENCH_TMP:-}
BOOK=${NORVO_BENCH_BOOK:-}
OWN_WORK=""
if [ -z "$WORK" ]; then
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench-mainwindow.XXXXXX")
    OWN_WORK=$WORK
    trap 'rm -rf "$OWN_WORK"' EXIT
fi

if [ "${1:-}" = "--screenshots" ]; then
    SHOTS=${2:?usage: bench/mainwindow.sh --screenshots DIR [NOTES]}
    SHOT_NOTES=${3:-5000}
    mkdir -p "$SHOTS"
    "$BUILD/bin/norvo-bench-gen" --notes "$SHOT_NOTES" --force "$WORK/shots-book.nnm" >/dev/null
    xvfb-run -a -s "-screen 0 1400x900x24" env QT_QPA_PLATFORM=xcb \
        "$PROGRAM" "$WORK/shots-book.nnm" "$WORK/shots" --screenshots "$(cd "$SHOTS" && pwd)"
    exit 0
fi

if [ -z "$BOOK" ]; then
    BOOK=$WORK/mainwindow-source.nnm
    echo "Generating $NOTES notes ..."
    "$BUILD/bin/norvo-bench-gen" --notes "$NOTES" --force "$BOOK" >/dev/null
    bench_header
fi

MISSED=0
OUT=$WORK/mainwindow.out
"$PROGRAM" "$BOOK" "$WORK/mainwindow" --runs "$RUNS" >"$OUT"
while IFS=$'\t' read -r kind name a b goal; do
    case $kind in
        row) bench_row "$name" "$a" "$b" "$goal" || MISSED=1 ;;
        value) bench_value "$name" "$a" "$b" ;;
        missed) MISSED=1 ;;
    esac
done <"$OUT"
rm -rf "$OUT" "$WORK/mainwindow"
[ "$MISSED" = 0 ] || exit 3
