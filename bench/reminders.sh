#!/usr/bin/env bash
# Reminder engine figures on 100,000 reminders, none of them due: one tick of the engine (median
# per tick, goal at most 3 ms, 0.1% of the three-second period), and loading the reminders
# (a process that opens the note book and loads the engine, beside the sqlite3 shell reading the
# same rows, goal at most 2x).
#
# Called by bench/run.sh with its build, note book and helpers; runs on its own too:
#   bench/reminders.sh                    (uses NORVO_BENCH_BUILD, default build-bench-release,
#                                          and generates a note book of NORVO_BENCH_NOTES notes)
# NORVO_BENCH_REMINDERS sets the number of reminders (default 100000).
# Exit status 3: a figure missed its goal.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-5}
NOTES=${NORVO_BENCH_NOTES:-100000}
REMINDERS=${NORVO_BENCH_REMINDERS:-100000}
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

PROGRAM=$BUILD/bin/norvo-bench-reminders
if [ ! -x "$PROGRAM" ]; then
    echo "bench: $PROGRAM is missing; build the target norvo-bench-reminders in $BUILD" >&2
    exit 1
fi

WORK=${NORVO_BENCH_TMP:-}
BOOK=${NORVO_BENCH_BOOK:-}
OWN_WORK=""
if [ -z "$WORK" ]; then
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench-reminders.XXXXXX")
    OWN_WORK=$WORK
    trap 'rm -rf "$OWN_WORK"' EXIT
fi
if [ -z "$BOOK" ]; then
    BOOK=$WORK/reminders-source.nnm
    echo "Generating $NOTES notes ..."
    "$BUILD/bin/norvo-bench-gen" --notes "$NOTES" --force "$BOOK" >/dev/null
    bench_header
fi

# The generated book's notes with its reminders replaced by quiet ones of every kind.
COPY=$WORK/reminders-book.nnm
rm -f "$COPY"
cp "$BOOK" "$COPY"
chmod u+w "$COPY"
"$PROGRAM" prepare "$COPY" --reminders "$REMINDERS" >/dev/null
COUNT=$(sqlite3 "$COPY" "SELECT COUNT(*) FROM TBALARM WHERE DELETERECORD = FALSE;")
COUNT_TEXT=$(echo "$COUNT" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta')

MISSED=0
OUT=$WORK/reminders.out
"$PROGRAM" check "$COPY" --runs "$RUNS" >"$OUT"
while IFS=$'\t' read -r kind name a b goal; do
    case $kind in
        row) bench_row "$name" "$a" "$b" "$goal" || MISSED=1 ;;
        value) bench_value "$name" "$a" "$b" ;;
        missed) MISSED=1 ;;
    esac
done <"$OUT"
rm -f "$OUT"

load_norvo() { "$PROGRAM" load "$COPY"; }
load_sqlite() { sqlite3 "$COPY" "SELECT * FROM TBALARM WHERE DELETERECORD = FALSE;"; }
bench_pair "$RUNS" true load_norvo load_sqlite
bench_row "loading $COUNT_TEXT reminders" "$BENCH_OURS_US" "$BENCH_BASE_US" 2 || MISSED=1
bench_row "  CPU time (user + system)" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"

# The first tick after opening the generated book itself, whose reminders are mostly overdue: every
# expired task moved, every recurrence fired, every action marked in that one tick (programs not
# started). What a user waits for once after a long absence; reported, no goal.
OVERDUE=$WORK/overdue-book.nnm
CLI=$BUILD/bin/norvo-cli
if [ -x "$CLI" ]; then
    ticks=()
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$OVERDUE"
        cp "$BOOK" "$OVERDUE"
        chmod u+w "$OVERDUE"
        sync "$OVERDUE"
        ticks+=("$(bench_time_us "$CLI" tick "$OVERDUE" --no-actions 2>/dev/null)")
    done
    DUE=$("$CLI" tick "$OVERDUE" --no-actions 2>/dev/null | wc -l)
    ACTIVE=$(sqlite3 "$OVERDUE" "SELECT COUNT(*) FROM TBALARM WHERE DELETERECORD = FALSE;")
    bench_value "first tick over $ACTIVE overdue reminders" "$(bench_seconds "$(bench_median "${ticks[@]}")")" \
        "open + load + one scan; $DUE due afterwards"
    rm -f "$OVERDUE"
fi

rm -f "$COPY"
[ "$MISSED" = 0 ] || exit 3
