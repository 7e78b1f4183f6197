#!/usr/bin/env bash
# A long seeded working day: the random day of the undo tests (undo_object_tests) with more
# steps and seeds than the test command runs, from every document of its table (a new one,
# long tables from RTF and Word). Prints each day's result; exits non-zero when one failed.
# usage: bench/random_day.sh [BUILD_DIR]   (default build/sanitize; the undo_object_tests
#        target built there)
#        STEPS=N (default 20000) and SEEDS=a,b,c (default 11,29,47,83,101) set the day;
#        FILTER=NAME runs the documents whose name holds NAME only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/sanitize}
program=$build/bin/undo_object_tests
[[ -x $program ]] || { echo "no $program: build the undo_object_tests target first" >&2; exit 1; }
# The Word files are made by LibreOffice into the folder the program runs in.
cd "$build/tests/document"
export QUILN_RANDOM_DAY_STEPS=${STEPS:-20000}
seeds=${SEEDS:-11,29,47,83,101}
export QUILN_FIXTURES=$root/tests/fixtures
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "$QUILN_RANDOM_DAY_STEPS steps, seeds $seeds"
status=0
# One run a document and seed: a day ends at its first fault, and the other seeds go on.
for document in NewDocument LongTableFromRtf LongTableFromWord LongTableBesideAPictureFromRtf \
  LongTableBesideAPictureFromWord; do
  [[ -n ${FILTER:-} && $document != *"$FILTER"* ]] && continue
  for seed in ${seeds//,/ }; do
    log=$build/random_day_${document}_$seed.log
    start=$(date +%s)
    if QUILN_RANDOM_DAY_SEEDS=$seed "$program" --gtest_filter="Documents/UndoRandomDay.*/$document" >"$log" 2>&1; then
      result=passed
    else
      result="FAILED (see $log)"
      status=1
    fi
    echo "$document, seed $seed: $result in $(($(date +%s) - start)) s"
    # The first failure: what differed, and the step and checkpoint it came at.
    grep -m1 -A16 "Failure$" "$log" | grep -E "Which is|Expected:|caret|: step |: checkpoint |the file opened" | cut -c1-300 || true
  done
done
exit $status
