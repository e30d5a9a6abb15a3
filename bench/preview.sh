#!/usr/bin/env bash
# Print preview figures on the generated note book, in the real windows offscreen: preparing the
# print document of 500 selected notes (progress shown while it runs) and laying it out in the
# preview window up to its first painted page (goal: both together under 5 s).
#
# Called by bench/run.sh with its build, note book and helpers; runs on its own too:
#   bench/preview.sh                      (uses NORVO_BENCH_BUILD, default build-bench-release,
#                                          and generates a note book of NORVO_BENCH_NOTES notes)
# Pictures of the notes-for-today window and of preview pages (needs xvfb-run):
#   bench/preview.sh --screenshots DIR
# Exit status 3: a figure missed its goal.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-3}
NOTES=${NORVO_BENCH_NOTES:-100000}
SELECTED=${NORVO_BENCH_PREVIEW_NOTES:-500}
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

PROGRAM=$BUILD/bin/norvo-bench-preview
if [ ! -x "$PROGRAM" ]; then
    echo "bench: $PROGRAM is missing; build the target norvo-bench-preview in $BUILD" >&2
    exit 1
fi

WORK=${NORVO_BENCH_TMP:-}
BOOK=${NORVO_BENCH_BOOK:-}
OWN_WORK=""
if [ -z "$WORK" ]; then
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench-preview.XXXXXX")
    OWN_WORK=$WORK
    trap 'rm -rf "$OWN_WORK"' EXIT
fi

if [ "${1:-}" = "--screenshots" ]; then
    SHOTS=${2:?usage: bench/preview.sh --screenshots DIR}
    mkdir -p "$SHOTS"
    "$BUILD/bin/norvo-bench-gen" --notes 2000 --force "$WORK/shots-book.nnm" >/dev/null
    xvfb-run -a -s "-screen 0 1400x900x24" env QT_QPA_PLATFORM=xcb \
        "$PROGRAM" "$WORK/shots-book.nnm" "$WORK/shots" --notes 20 --screenshots "$(cd "$SHOTS" && pwd)"
    exit 0
fi

if [ -z "$BOOK" ]; then
    BOOK=$WORK/preview-source.nnm
    echo "Generating $NOTES notes ..."
    "$BUILD/bin/norvo-bench-gen" --notes "$NOTES" --force "$BOOK" >/dev/null
    bench_header
fi

MISSED=0
OUT=$WORK/preview.out
# The program's progress goes to stderr, so it shows while the figures are taken.
"$PROGRAM" "$BOOK" "$WORK/preview" --notes "$SELECTED" --runs "$RUNS" >"$OUT"
while IFS=$'\t' read -r kind name a b; do
    case $kind in
        value) bench_value "$name" "$a" "$b" ;;
        missed) MISSED=1 ;;
    esac
done <"$OUT"
rm -rf "$OUT" "$WORK/preview"
[ "$MISSED" = 0 ] || exit 3
