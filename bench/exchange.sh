#!/usr/bin/env bash
# Exchange benchmarks: CSV export, CSV import, note-book import and synchronisation through
# norvo-cli, each beside the same work done by the sqlite3 shell, as a ratio.
#
#   bench/exchange.sh            (alone: builds in Release and generates its note book)
#
# Called by bench/run.sh with NORVO_BENCH_BUILD, NORVO_BENCH_BOOK (a generated note book, read
# only), NORVO_BENCH_TMP, NORVO_BENCH_RUNS, NORVO_BENCH_NOTES and NORVO_BENCH_LIB set. Exits 3 when
# a figure misses its goal. NORVO_BENCH_DETAIL=1 also prints where norvo's time goes.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
# shellcheck source=lib.sh
. "${NORVO_BENCH_LIB:-$HERE/lib.sh}"

RUNS=${NORVO_BENCH_RUNS:-5}
NOTES=${NORVO_BENCH_NOTES:-100000}
BUILD=${NORVO_BENCH_BUILD:-$ROOT/build-bench-release}

if [ -z "${NORVO_BENCH_BOOK:-}" ]; then
    # Alone: build and generate what run.sh would have.
    echo "Building (Release) in $BUILD ..."
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVO_BUILD_TESTS=OFF >/dev/null
    ninja -C "$BUILD" -j2 norvo-cli bench/all >/dev/null
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvo-bench-exchange.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
    BOOK=$WORK/book.nnm
    "$BUILD/bin/norvo-bench-gen" --notes "$NOTES" --seed "${NORVO_BENCH_SEED:-1}" "$BOOK" >/dev/null
    chmod a-w "$BOOK"
    bench_header
else
    BOOK=$NORVO_BENCH_BOOK
    WORK=$(mktemp -d "${NORVO_BENCH_TMP:-${TMPDIR:-/tmp}}/exchange.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
fi
CLI=${NORVO_BENCH_CLI:-$BUILD/bin/norvo-cli}
STEPS=$BUILD/bin/norvo-bench-exchange
TEMPLATE=$BUILD/bin/Data.~nnm

if ! "$CLI" --help 2>&1 | grep -qw sync; then
    bench_skip "exchange" "norvo-cli has no exchange commands yet"
    exit 0
fi

with_commas() { echo "$1" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta'; }
MISSED=0

# The columns a copied note is written with, and the values both sides give them.
COLUMNS="TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,COLOR,ALLCOMPLETE,REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,DATEDELETE,GUID_ID,NOTE"
copied_values() { # $1: folder expression, $2: GUID expression
    echo "s.TITLE,s.PRIORITY,s.DATE_,s.DATEEMPTY,s.TIME_,s.TIMEEMPTY,s.COLOR,s.ALLCOMPLETE,s.REMIND,s.REPETITION,s.ACTION_,s.EXPIRATIONUSE,$1,0,NULL,$2,s.NOTE"
}
NEW_GUID="('{'||hex(randomblob(4))||'-'||hex(randomblob(2))||'-4'||substr(hex(randomblob(2)),2)||'-'||substr('89AB',1+(random()&3),1)||substr(hex(randomblob(2)),2)||'-'||hex(randomblob(6))||'}')"

# An empty note book whose folder table has its two fixed rows (All notes has key 1).
EMPTY=$WORK/empty.nnm
cp "$TEMPLATE" "$EMPTY"
chmod u+w "$EMPTY"
sqlite3 "$EMPTY" "INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES (-1,'All contact',0,1,0),(-1,'Bin',1,0,0);"

fresh() { # fresh SOURCE COPY: a writable copy, already on the disk
    rm -f "$2" "$2-journal"
    cp "$1" "$2"
    chmod u+w "$2"
    sync "$2"
}

# --- CSV export of every note of the book not marked deleted.
LIVE=$(sqlite3 "$BOOK" "SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD=0;")
OUT_N=$WORK/export-norvo.csv
OUT_S=$WORK/export-sqlite.csv
no_setup() { true; }
export_norvo() { "$CLI" export-csv "$BOOK" "$OUT_N"; }
export_sqlite() { sqlite3 -csv "$BOOK" "SELECT TITLE, DATE_, TIME_ FROM TBNOTE WHERE DELETERECORD=0" >"$OUT_S"; }
bench_pair "$RUNS" no_setup export_norvo export_sqlite
lines=$(($(wc -l <"$OUT_N") - 1))
if [ "$lines" != "$LIVE" ]; then
    bench_skip "CSV export" "norvo wrote $lines notes, the book has $LIVE"
    MISSED=$((MISSED + 1))
else
    bench_row "CSV export of $(with_commas "$LIVE") notes" "$BENCH_OURS_US" "$BENCH_BASE_US" 2 || MISSED=$((MISSED + 1))
    bench_row "  CPU time of the same runs" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"
fi

# --- CSV import of a file of exactly NOTES lines in norvo's own format (the user's locale),
# --- written from a copy of the book with no note marked deleted.
ALL=$WORK/all.nnm
fresh "$BOOK" "$ALL"
sqlite3 "$ALL" "UPDATE TBNOTE SET DELETERECORD=0;"
CSV=$WORK/import.csv
"$CLI" export-csv "$ALL" "$CSV" >/dev/null
rm -f "$ALL"
TARGET=$WORK/target.nnm
SCRATCH=$WORK/scratch.db
fresh_target() { fresh "$EMPTY" "$TARGET"; }
fresh_targets() {
    fresh "$EMPTY" "$TARGET"
    rm -f "$SCRATCH"
    sqlite3 "$SCRATCH" "CREATE TABLE scratch (TITLE, DATE_, TIME_);"
}
import_norvo() { "$CLI" import-csv "$TARGET" "$CSV" --folder 1; }
import_sqlite() { sqlite3 "$SCRATCH" ".mode csv" ".separator ;" ".import --skip 1 $CSV scratch"; }
bench_pair "$RUNS" fresh_targets import_norvo import_sqlite
fresh_targets && import_norvo >/dev/null && import_sqlite
got=$(sqlite3 "$TARGET" "SELECT COUNT(*) FROM TBNOTE;")
base=$(sqlite3 "$SCRATCH" "SELECT COUNT(*) FROM scratch;")
if [ "$got" != "$NOTES" ] || [ "$base" != "$NOTES" ]; then
    bench_skip "CSV import" "norvo imported $got lines, sqlite3 $base, the file has $NOTES"
    MISSED=$((MISSED + 1))
else
    bench_row "CSV import of $(with_commas "$NOTES") lines" "$BENCH_OURS_US" "$BENCH_BASE_US" 2 || MISSED=$((MISSED + 1))
    bench_row "  CPU time of the same runs" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"
    # The scratch table has three columns and no index; a note book row has seventeen, a new GUID
    # and two indexes. For scale: sqlite3 bringing the same lines into the note book (its dates and
    # times left empty, as sqlite3 cannot read them).
    into_book_sqlite() {
        sqlite3 "$TARGET" ".mode csv" ".separator ;" "CREATE TABLE scratch (TITLE, DATE_, TIME_);" \
            ".import --skip 1 $CSV scratch" \
            "INSERT INTO TBNOTE ($COLUMNS) SELECT TITLE,3,NULL,1,NULL,1,2,0,0,0,0,0,1,0,NULL,$NEW_GUID,X'' FROM scratch ORDER BY rowid; DROP TABLE scratch;"
    }
    bench_pair "$RUNS" fresh_target import_norvo into_book_sqlite
    bench_row "  same, baseline .import + INSERT into TBNOTE" "$BENCH_OURS_US" "$BENCH_BASE_US"
fi

# --- Note-book import: every note of the book not marked deleted into an empty book.
nb_norvo() { "$CLI" import-notebook "$TARGET" "$BOOK" --folder 1; }
nb_sqlite() {
    sqlite3 "$TARGET" "ATTACH '$BOOK' AS s; INSERT INTO main.TBNOTE ($COLUMNS) SELECT $(copied_values 1 "$NEW_GUID") FROM s.TBNOTE s WHERE s.DELETERECORD=0 ORDER BY s.KEY;"
}
bench_pair "$RUNS" fresh_target nb_norvo nb_sqlite
fresh_target && nb_norvo >/dev/null
got=$(sqlite3 "$TARGET" "SELECT COUNT(*) FROM TBNOTE;")
if [ "$got" != "$LIVE" ]; then
    bench_skip "note-book import" "norvo copied $got notes of $LIVE"
    MISSED=$((MISSED + 1))
else
    bench_row "note-book import of $(with_commas "$LIVE") notes" "$BENCH_OURS_US" "$BENCH_BASE_US" 2 || MISSED=$((MISSED + 1))
    bench_row "  CPU time of the same runs" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"
fi

# --- Synchronisation of two books of NOTES/2 notes that share half their GUIDs: A holds notes
# --- 1..N/2 of the book, B notes N/4+1..3N/4, its shared GUIDs in lower case.
HALF=$((NOTES / 2))
QUARTER=$((NOTES / 4))
PAIR_A=$WORK/pair-a.nnm
PAIR_B=$WORK/pair-b.nnm
fresh "$BOOK" "$PAIR_A"
sqlite3 "$PAIR_A" "DELETE FROM TBNOTE WHERE KEY NOT IN (SELECT KEY FROM TBNOTE ORDER BY KEY LIMIT $HALF); DELETE FROM TBALARM; VACUUM;"
fresh "$BOOK" "$PAIR_B"
sqlite3 "$PAIR_B" "DELETE FROM TBNOTE WHERE KEY NOT IN (SELECT KEY FROM TBNOTE ORDER BY KEY LIMIT $HALF OFFSET $QUARTER);
                   UPDATE TBNOTE SET GUID_ID=lower(GUID_ID) WHERE KEY IN (SELECT KEY FROM TBNOTE ORDER BY KEY LIMIT $QUARTER);
                   DELETE FROM TBALARM; VACUUM;"
chmod a-w "$PAIR_A" "$PAIR_B"
SA=$WORK/sync-a.nnm
SB=$WORK/sync-b.nnm
fresh_pair() { fresh "$PAIR_A" "$SA" && fresh "$PAIR_B" "$SB"; }
sync_norvo() { "$CLI" sync "$SA" "$SB"; }
sync_sqlite() {
    sqlite3 "$SA" "ATTACH '$SB' AS o;
        INSERT INTO main.TBNOTE ($COLUMNS) SELECT $(copied_values s.CATEGORY s.GUID_ID) FROM o.TBNOTE s
            WHERE NOT EXISTS (SELECT 1 FROM main.TBNOTE t WHERE t.GUID_ID=s.GUID_ID) ORDER BY s.KEY;
        INSERT INTO o.TBNOTE ($COLUMNS) SELECT $(copied_values s.CATEGORY s.GUID_ID) FROM main.TBNOTE s
            WHERE NOT EXISTS (SELECT 1 FROM o.TBNOTE t WHERE t.GUID_ID=s.GUID_ID) ORDER BY s.KEY;"
}
bench_pair "$RUNS" fresh_pair sync_norvo sync_sqlite
# The same notes on both sides, norvo's run against sqlite3's.
BASE_A=$WORK/base-a.nnm
BASE_B=$WORK/base-b.nnm
fresh_pair && sync_sqlite && mv "$SA" "$BASE_A" && mv "$SB" "$BASE_B"
fresh_pair && sync_norvo >/dev/null
notes_of() { echo "SELECT upper(GUID_ID),TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,COLOR,ALLCOMPLETE,REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,NOTE FROM $1.TBNOTE"; }
differ() { # differ OURS BASE: how many notes one has and the other lacks
    sqlite3 "$1" "ATTACH '$2' AS b; SELECT (SELECT COUNT(*) FROM ($(notes_of main) EXCEPT $(notes_of b)))
                                         + (SELECT COUNT(*) FROM ($(notes_of b) EXCEPT $(notes_of main)));"
}
total=$(sqlite3 "$SA" "SELECT COUNT(*) FROM TBNOTE;")
diffs=$(($(differ "$SA" "$BASE_A") + $(differ "$SB" "$BASE_B")))
expected=$((HALF + QUARTER))
if [ "$diffs" != 0 ] || [ "$total" != "$expected" ]; then
    bench_skip "synchronisation" "results differ from sqlite3's ($diffs notes; $total of $expected in A)"
    MISSED=$((MISSED + 1))
else
    bench_row "sync of 2 x $(with_commas "$HALF") notes, half shared" "$BENCH_OURS_US" "$BENCH_BASE_US" 3 ||
        MISSED=$((MISSED + 1))
    bench_row "  CPU time of the same runs" "$BENCH_OURS_CPU_US" "$BENCH_BASE_CPU_US"
    bench_value "  sync results identical to sqlite3's" "yes" "$(with_commas "$total") notes in each book"
fi

if [ "$MISSED" -gt 0 ] || [ "${NORVO_BENCH_DETAIL:-0}" = 1 ]; then
    echo
    echo "Where the exchange's time goes (inside one process, one run each):"
    "$STEPS" "$BOOK" "$CSV" "$PAIR_A" "$PAIR_B" "$EMPTY" "$WORK" | sed 's/^/    /'
    echo
fi
[ "$MISSED" -eq 0 ] || exit 3
