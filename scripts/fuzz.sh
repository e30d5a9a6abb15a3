#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) into
# ./build-fuzz (or $NORVO_FUZZ_BUILD_DIR) and runs each target for a bounded time, starting from
# its seed corpus in fuzz/corpus/<target>. Prints executions and coverage per target; fails when a
# target crashed (the input that did it is kept under <build>/fuzz-findings/).
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 60 seconds, every target)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
build="${NORVO_FUZZ_BUILD_DIR:-$here/build-fuzz}"

"$here/scripts/install-deps.sh"
# -O1 keeps the build short; line tables are enough for the sanitizers' stack traces. A folder
# configured before keeps its own build type.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" >/dev/null
fi
cmake -S "$here" -B "$build" -DNORVO_BUILD_FUZZ=ON -DNORVO_BUILD_TESTS=OFF -DNORVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target norvo_fuzz -j "$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in "$here"/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/fuzz-findings" "$build/fuzz-logs"

failed=0
printf '%-20s %12s %8s %8s %10s  %s\n' target executions cov ft corpus result
for t in "${targets[@]}"; do
  # New inputs go to the build folder; the repository keeps only the small seeds.
  work="$build/fuzz-corpus/$t"
  mkdir -p "$work"
  log="$build/fuzz-logs/$t.log"
  status=0
  export TMPDIR="$build/fuzz-tmp/$t"
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$t-" \
    "$work" "$here/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  rm -rf "$TMPDIR"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  if [ "$status" -eq 0 ]; then
    result=ok
  else
    result="CRASH (exit $status, see $log)"
    failed=1
  fi
  printf '%-20s %12s %8s %8s %10s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$result"
done
exit "$failed"
