# Shared helpers of the benchmark scripts: timing, medians and the table of figures.
# Sourced by bench/run.sh and by the benchmark scripts it calls (they find it as $NORVO_BENCH_LIB).
# Needs bash 5 (EPOCHREALTIME).

# Wall-clock microseconds now.
bench_now_us() {
    local t=${EPOCHREALTIME/[.,]/}
    echo "$t"
}

# Median of the numbers given as arguments (integers).
bench_median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Runs a command (its output discarded) and prints how long it took in microseconds.
# Fails when the command fails.
bench_time_us() {
    local start end
    start=$(bench_now_us)
    "$@" >/dev/null || return 1
    end=$(bench_now_us)
    echo $((end - start))
}

# Runs a command (its output discarded) and prints "WALL CPU" in microseconds, CPU being the
# user and system time of the processes it ran. Fails when the command fails.
bench_time_wall_cpu_us() {
    local TIMEFORMAT='%6R %6U %6S' t status=0
    { t=$( { time "$@" >/dev/null 2>&3; } 2>&1); } 3>&2 || status=$?
    [ "$status" = 0 ] || return 1
    awk '{ printf "%d %d\n", $1 * 1e6, ($2 + $3) * 1e6 }' <<<"$t"
}

# bench_pair RUNS SETUP OURS BASE
# Runs SETUP, then OURS timed, then SETUP, then BASE timed, RUNS times, alternating which of the
# two goes first so that drift on a shared machine falls on both. SETUP, OURS and BASE are
# commands (usually shell functions). Sets BENCH_OURS_US and BENCH_BASE_US to the medians of the
# wall-clock times, and BENCH_OURS_CPU_US and BENCH_BASE_CPU_US to those of the CPU times.
bench_pair() {
    local runs=$1 setup=$2 ours=$3 base=$4
    local -a o=() b=() oc=() bc=()
    local i t
    for ((i = 0; i < runs * 2; i++)); do
        $setup || return 1
        if (((i + i / 2) % 2 == 0)); then
            t=$(bench_time_wall_cpu_us $ours) || return 1
            o+=("${t% *}")
            oc+=("${t#* }")
        else
            t=$(bench_time_wall_cpu_us $base) || return 1
            b+=("${t% *}")
            bc+=("${t#* }")
        fi
    done
    BENCH_OURS_US=$(bench_median "${o[@]}")
    BENCH_BASE_US=$(bench_median "${b[@]}")
    BENCH_OURS_CPU_US=$(bench_median "${oc[@]}")
    BENCH_BASE_CPU_US=$(bench_median "${bc[@]}")
}

# bench_header: the head of the table.
bench_header() {
    printf '%-44s %11s %11s %8s  %s\n' "figure" "norvo" "sqlite3" "ratio" "goal"
    printf '%-44s %11s %11s %8s  %s\n' "------" "-----" "-------" "-----" "----"
}

bench_seconds() { awk -v us="$1" 'BEGIN { printf "%.3f s", us / 1e6 }'; }

# bench_row NAME OURS_US BASE_US [GOAL]
# One figure beside its baseline; GOAL is the largest acceptable ratio (for example 1.3) or empty.
# Returns 1 when a goal is given and missed.
bench_row() {
    local name=$1 ours=$2 base=$3 goal=${4:-}
    local ratio verdict=""
    ratio=$(awk -v o="$ours" -v b="$base" 'BEGIN { if (b > 0) printf "%.2f", o / b; else print "n/a" }')
    if [ -n "$goal" ]; then
        if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r != "n/a" && r <= g) }'; then
            verdict="<= ${goal}x  met"
        else
            verdict="<= ${goal}x  MISSED"
        fi
    fi
    printf '%-44s %11s %11s %7sx  %s\n' "$name" "$(bench_seconds "$ours")" "$(bench_seconds "$base")" "$ratio" "$verdict"
    [[ "$verdict" != *MISSED ]]
}

# bench_value NAME VALUE [NOTE]
# A figure without a baseline (a time or a size), printed in the table's first column.
bench_value() {
    printf '%-44s %11s %11s %8s  %s\n' "$1" "$2" "-" "-" "${3:-}"
}

# bench_skip NAME WHY
bench_skip() {
    printf '%-44s %11s %11s %8s  %s\n' "$1" "skipped" "-" "-" "$2"
}

# The figures time the operations themselves: the safety copies a user gets before compaction,
# imports and synchronisation are switched off in a settings folder of the benchmarks' own, so
# they neither count nor fill the user's data folder.
if [ -z "${NORVO_BENCH_SETTINGS:-}" ]; then
    export NORVO_BENCH_SETTINGS="${TMPDIR:-/tmp}/norvo-bench-settings-$(id -u)"
    mkdir -p "$NORVO_BENCH_SETTINGS/config/Zentrik" "$NORVO_BENCH_SETTINGS/data"
    printf '[Mainoptions]\nKeepBackups=0\n' >"$NORVO_BENCH_SETTINGS/config/Zentrik/NorvoNote.ini"
    export XDG_CONFIG_HOME="$NORVO_BENCH_SETTINGS/config" XDG_DATA_HOME="$NORVO_BENCH_SETTINGS/data"
fi
