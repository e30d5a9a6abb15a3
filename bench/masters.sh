#!/usr/bin/env bash
# The export, import and synchronisation masters on a generated note book of 10,000 notes, run
# in the real program offscreen (window shown and repainting), each beside the core worker doing
# the same work on its own connection (goal: the master adds at most 20%). The master's time
# runs from the click that starts the work to its end page, including the reload of the note
# book after an import or a synchronisation.
#
# Called by bench/run.sh with its build, note book and helpers; runs on its own too:
#   bench/masters.sh                   (uses NORVO_BENCH_BUILD, default build-bench-release,
#                                       and generates a note book of NORVO_BENCH_MASTER_NOTES notes)
# Pictures of every master page (needs xvfb-run):
#   bench/masters.sh --screenshots DIR [NOTES]
# Exit status 3: a figure missed its goal.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-5}
NOTES=${NORVO_BENCH_MASTER_NOTES:-10000}
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

PROGRAM=$BUILD/bin/norvo-bench-masters
if [ ! -x "$PROGRAM" ]; then
    echo "bench: $PROGRAM is missing; build the target norvo-bench-masters in $BUILD" >&2
    exit 1
fi

WORK=${NORVO_BENCH_TMP:-}
OWN_WORK=""
if [ -z "$WORK" ]; then
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench-masters.XXXXXX")
    OWN_WORK=$WORK
    trap 'rm -rf "$OWN_WORK"' EXIT
fi

if [ "${1:-}" = "--screenshots" ]; then
    SHOTS=${2:?usage: bench/masters.sh --screenshots DIR [NOTES]}
    SHOT_NOTES=${3:-200}
    mkdir -p "$SHOTS"
    "$BUILD/bin/norvo-bench-gen" --notes "$SHOT_NOTES" --force "$WORK/shots-book.nnm" >/dev/null
    xvfb-run -a -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb \
        "$PROGRAM" "$WORK/shots-book.nnm" "$WORK/shots" --screenshots "$(cd "$SHOTS" && pwd)"
    exit 0
fi

# The masters have their own note book size, so they generate it whatever the caller has.
BOOK=$WORK/masters-source.nnm
echo "Generating $NOTES notes ..."
"$BUILD/bin/norvo-bench-gen" --notes "$NOTES" --force "$BOOK" >/dev/null
[ -n "${NORVO_BENCH_TMP:-}" ] || bench_header

MISSED=0
OUT=$WORK/masters.out
# The program's own messages go to a log, shown only when it fails.
if ! "$PROGRAM" "$BOOK" "$WORK/masters" --runs "$RUNS" >"$OUT" 2>"$WORK/masters.log"; then
    cat "$WORK/masters.log" >&2
    exit 1
fi
while IFS=$'\t' read -r kind name a b goal; do
    case $kind in
        row) bench_row "$name" "$a" "$b" "$goal" || MISSED=1 ;;
        value) bench_value "$name" "$a" "$b" ;;
    esac
done <"$OUT"
rm -rf "$OUT" "$WORK/masters" "$WORK/masters.log" "$BOOK"
[ "$MISSED" = 0 ] || exit 3
