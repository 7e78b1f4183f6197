# Reads the output of the tests that failed (scripts/test's failures.log) and exits 0 only
# when every failed test failed because LeakSanitizer's own tracer faulted at the process's
# exit ("Tracer caught signal N", then the sanitizer's fatal error): each failed test shows
# both, every failed gtest case is one the tracer line came in, and no sanitizer report or
# UBSan error stands anywhere. Anything else exits 1.
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:.*\*\*\*/ { tests++; test = $0; case_ = "" }
/^\[ RUN      \] / { case_ = $4 }
/^Tracer caught signal [0-9]+/ { traced[test] = 1; if (case_ != "") tracedCase[case_] = 1 }
/LeakSanitizer has encountered a fatal error/ { if (test in traced) alone[test] = 1 }
/^\[  FAILED  \] [^ ]+ \(/ { failedCase[$4] = 1 }
/ERROR: [A-Za-z]+Sanitizer|runtime error:/ { other = 1 }
END {
  for (t in alone) n++
  if (other || tests == 0 || n != tests) exit 1
  for (c in failedCase) if (!(c in tracedCase)) exit 1
}
