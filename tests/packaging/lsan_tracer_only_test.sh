#!/usr/bin/env bash
# The test command goes on after a failed run only when LeakSanitizer's own tracer faulted
# at a process's exit and nothing else failed (scripts/lsan_tracer_only.awk). Each case
# below is the output of the failed tests as the test command keeps it; the first is cut
# from a real run's. Each case that must stop the run is refused by one of the filter's
# rules alone, so that dropping any rule fails a case.
set -euo pipefail
filter=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lsan_tracer_only.awk

traced_run='90/91 Test #89: host_tests .......................***Failed  201.52 sec
Running main() from ./googletest/src/gtest_main.cc
[ RUN      ] WordScript.OpensAppendsAndRefusals
[       OK ] WordScript.OpensAppendsAndRefusals (6043 ms)
[ RUN      ] FrameInsertScript.MediaDatesAndSymbolsGoInThroughTheFrame
/check/work/main/tests/host/frame_insert_script_test.cpp:63: Failure
Expected equality of these values:
  Run(script)
    Which is: -1
  0
ExportHTML => TRUE
Tracer caught signal 11: addr=0x9a0 pc=0x7fde2b4e80f0 sp=0x7fde1e199d10
==4124==LeakSanitizer has encountered a fatal error.
==4124==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==4124==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)

[  FAILED  ] FrameInsertScript.MediaDatesAndSymbolsGoInThroughTheFrame (5824 ms)
[ RUN      ] TableScript.AppendTableReadsAnHtmlTableFile
[       OK ] TableScript.AppendTableReadsAnHtmlTableFile (2101 ms)
[  FAILED  ] 1 test, listed below:
[  FAILED  ] FrameInsertScript.MediaDatesAndSymbolsGoInThroughTheFrame

 1 FAILED TEST'

# what: the case; goes_on: 0 when the run may go on; extra: lines added to the real run's.
cases=(
  "the tracer alone|0|"
  "another case failed too|1|[ RUN      ] A.B
[  FAILED  ] A.B (3 ms)"
  "a leak reported|1|==1==ERROR: LeakSanitizer: detected memory leaks"
  "an UBSan error|1|/x/a.cpp:3:5: runtime error: signed integer overflow"
  "another test failed|1| 3/91 Test  #3: other ...***Failed 1 sec
boom"
  "another test failed by the tracer too|0| 3/91 Test  #3: other ...***Failed 1 sec
Tracer caught signal 11: addr=0x10 pc=0x1 sp=0x2
==7==LeakSanitizer has encountered a fatal error."
  "another test ended at the tracer's line, without the fatal error (timed out)|1| 5/91 Test  #5: other ...***Timeout 600.02 sec
Tracer caught signal 11: addr=0x10 pc=0x1 sp=0x2"
  "another test's leak check failed without the tracer (run under ptrace)|1| 7/91 Test  #7: other ...***Failed 2 sec
==8==LeakSanitizer has encountered a fatal error.
==8==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==8==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)"
)
failed=0
check() { # what, expected exit status, log
  local got=0
  printf '%s\n' "$3" | awk -f "$filter" || got=$?
  if [[ $got -ne $2 ]]; then
    echo "FAILED: $1: exit $got, expected $2"
    failed=1
  fi
}
for c in "${cases[@]}"; do
  what=${c%%|*}
  rest=${c#*|}
  expected=${rest%%|*}
  extra=${rest#*|}
  check "$what" "$expected" "$traced_run${extra:+
$extra}"
done
check "no tracer line" 1 "$(grep -v '^Tracer caught' <<<"$traced_run")"
check "no failed test" 1 ""
[[ $failed -eq 0 ]] && echo "every case as expected"
exit "$failed"
