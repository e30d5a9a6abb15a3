#!/usr/bin/env bash
# Builds the benchmarks (Release), generates a 100,000-note book once, and prints each figure
# beside its baseline from the sqlite3 command-line shell on the same data, as a ratio.
#
#   bench/run.sh
#
# Environment: NORVO_BENCH_BUILD (build folder, default build-bench-release beside bench/),
# NORVO_BENCH_RUNS (runs per figure, median taken; default 5), NORVO_BENCH_NOTES (default 100000),
# NORVO_BENCH_SEED (default 1), NORVO_BENCH_CLI (another norvo-cli to measure), NORVO_BENCH_DETAIL=1 (always print the compaction's breakdown),
# TMPDIR (where the note books are written).
set -euo pipefail

STARTED=$SECONDS
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=${NORVO_BENCH_RUNS:-5}
NOTES=${NORVO_BENCH_NOTES:-100000}
SEED=${NORVO_BENCH_SEED:-1}

# shellcheck source=lib.sh
. "$HERE/lib.sh"

for tool in cmake ninja sqlite3; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench: $tool is missing; installing the project's packages" >&2
        "$ROOT/scripts/install-deps.sh"
        break
    fi
done

echo "Building (Release) in $BUILD ..."
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVO_BUILD_TESTS=OFF >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log" >&2; exit 1; }
rm -f "$BUILD.configure.log"
ninja -C "$BUILD" -j2 norvo-cli bench/all >/dev/null || { ninja -C "$BUILD" -j1 norvo-cli bench/all; exit 1; }
CLI=${NORVO_BENCH_CLI:-$BUILD/bin/norvo-cli}
GEN=$BUILD/bin/norvo-bench-gen

WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
BOOK=$WORK/book.nnm
echo "Generating $NOTES notes (seed $SEED) ..."
"$GEN" --notes "$NOTES" --seed "$SEED" "$BOOK"
chmod a-w "$BOOK"  # every benchmark works on copies
DELETED=$(sqlite3 "$BOOK" "SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD;")
echo "sqlite3 $(sqlite3 --version | cut -d' ' -f1), $(nproc) cores, $RUNS runs per figure (median)"
echo

NOTES_TEXT=$(echo "$NOTES" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta')
MISSED=0
MEASURED=0
bench_header

# --- Compaction: norvo-cli compact (purge of the deleted notes, then the safe compaction)
# --- against VACUUM INTO of an identical copy. NORVO_BENCH_DETAIL=1 always prints its breakdown.
COPY=$WORK/copy.nnm
OUT=$WORK/vacuumed.nnm

fresh_copy() {
    rm -f "$COPY" "$OUT" "$WORK"/tempbase*.tmp
    cp "$BOOK" "$COPY"
    chmod u+w "$COPY"
    # The copy's dirty pages reach the disk now, not inside someone's timed fsync.
    sync "$COPY"
}
compact_norvo() { "$CLI" compact "$COPY"; }
compact_sqlite() { sqlite3 "$COPY" "VACUUM INTO '$OUT';"; }
purge_and_vacuum_sqlite() {
    sqlite3 "$COPY" "BEGIN; DELETE FROM TBALARM WHERE KEYRECORD IN (SELECT KEY FROM TBNOTE WHERE DELETERECORD);
                     DELETE FROM TBNOTE WHERE DELETERECORD; COMMIT; VACUUM INTO '$OUT';"
}

# Checks that the compaction really happened: a whole note book without the deleted notes.
compaction_done() {
    local check left kept
    check=$(sqlite3 "$COPY" "PRAGMA quick_check;" 2>&1) || return 1
    left=$(sqlite3 "$COPY" "SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD;") || return 1
    kept=$(sqlite3 "$COPY" "SELECT COUNT(*) FROM TBNOTE;") || return 1
    [ "$check" = ok ] && [ "$left" = 0 ] && [ "$kept" = $((NOTES - DELETED)) ] &&
        [ -z "$(ls "$WORK"/tempbase*.tmp 2>/dev/null)" ]
}

FIGURE="compaction of $NOTES_TEXT notes"
if ! "$CLI" --help 2>&1 | grep -qw compact; then
    bench_skip "$FIGURE" "norvo-cli compact does not exist yet"
else
    fresh_copy
    if ! compact_norvo >"$WORK/compact.log" 2>&1; then
        bench_skip "$FIGURE" "norvo-cli compact failed: $(head -c 200 "$WORK/compact.log")"
    elif ! compaction_done; then
        bench_skip "$FIGURE" "norvo-cli compact left no whole, purged note book"
    else
        MEASURED=$((MEASURED + 1))
        bench_pair "$RUNS" fresh_copy compact_norvo compact_sqlite
        bench_row "$FIGURE" "$BENCH_OURS_US" "$BENCH_BASE_US" 1.3 || COMPACT_MISSED=1
        bench_row "  CPU time of the same runs" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"
        # The same work on both sides: the purge of the deleted notes, then the compaction.
        bench_pair "$RUNS" fresh_copy compact_norvo purge_and_vacuum_sqlite
        bench_row "  same, baseline DELETE + VACUUM INTO" "$BENCH_OURS_US" "$BENCH_BASE_US"
        bench_row "  CPU time of the same runs" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"
    fi
fi
if [ "${COMPACT_MISSED:-0}" = 1 ] || [ "${NORVO_BENCH_DETAIL:-0}" = 1 ]; then
    [ "${COMPACT_MISSED:-0}" = 1 ] && MISSED=$((MISSED + 1))
    echo
    echo "Where the compaction's time goes (median of 3 runs each):"
    "$BUILD/bin/norvo-bench-compact-steps" --runs 3 "$BOOK" "$WORK" | sed 's/^/    /'
    echo
fi
rm -f "$COPY" "$OUT"

# --- Further benchmarks bring their own script (every bench/*.sh but this one and lib.sh, the
# --- note-list sources first); they print rows with the helpers of lib.sh.
SCRIPTS=(listsources.sh)
for path in "$HERE"/*.sh; do
    name=$(basename "$path")
    case $name in run.sh | lib.sh | listsources.sh) ;; *) SCRIPTS+=("$name") ;; esac
done
for script in "${SCRIPTS[@]}"; do
    if [ -f "$HERE/$script" ]; then
        NORVO_BENCH_BUILD=$BUILD NORVO_BENCH_BOOK=$BOOK NORVO_BENCH_TMP=$WORK NORVO_BENCH_RUNS=$RUNS \
            NORVO_BENCH_NOTES=$NOTES NORVO_BENCH_LIB=$HERE/lib.sh bash "$HERE/$script" ||
            {
                status=$?
                if [ "$status" = 3 ]; then MISSED=$((MISSED + 1)); else echo "bench: $script failed ($status)"; fi
            }
        MEASURED=$((MEASURED + 1))
    else
        bench_skip "${script%.sh}" "bench/$script does not exist yet"
    fi
done

echo
echo "The run took $((SECONDS - STARTED)) s."
if [ "$MEASURED" -eq 0 ]; then
    echo "Nothing was measured yet."
elif [ "$MISSED" -gt 0 ]; then
    echo "Benchmarks that missed a goal: $MISSED (bench/README.md says what each figure measures)."
else
    echo "Every benchmark that ran meets its goals."
fi
