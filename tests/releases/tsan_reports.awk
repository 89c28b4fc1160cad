# Judges ThreadSanitizer's report files (make test-tsan): prints each report
# with an access made by Numbra's own code, says how many there were of
# each kind, and exits 1 if there was any of ours.
#
#   awk -v build=BUILD_DIR/default/ -f tsan_reports.awk REPORT...
#
# A report's stacks are those of its accesses (the racing read and write, or
# the lone stack of a report of another kind) and of its context (where the
# memory was allocated, where a thread or mutex was created).  An access is
# ours when the function that made it, the first frame outside the shared
# libraries (ThreadSanitizer's interceptors such as memcpy, the C library,
# GMP, MPFR), is code of this repository: C and C++ compiled under BUILD, or
# OCaml of its directories.  Every stack runs through the program's own
# OCaml code somewhere below, so a race between two accesses the OCaml
# runtime or its standard library makes (the collector, the domain
# machinery, which 5.3 still has a few of) is not counted even when a
# primitive of ours is lower in the stack; such reports are only counted.

function our_code(frame,    n, f, loc) {
  n = split(frame, f, " ")
  loc = f[n - 1]
  if (f[2] ~ /^_?calx_/) return 1
  if (index(loc, build) == 1) return 1
  return loc ~ /^(primitives|module|creal|programs|toplevel|tests|bench|examples)\//
}

function in_shared_library(frame,    n, f) {
  n = split(frame, f, " ")
  return f[n] ~ /^\(lib/
}

/^WARNING: ThreadSanitizer:/ {
  in_report = 1; text = $0; ours = 0; looking = 1
  next
}

in_report && /^SUMMARY: ThreadSanitizer:/ {
  text = text "\n" $0
  reports++
  if (ours) { our_reports++; print text; print "==================" }
  in_report = 0
  next
}

in_report {
  text = text "\n" $0
  if ($0 ~ /^  [^ ]/) {
    looking = $0 !~ /^  (Location is|Thread T[0-9]+ .*created|Mutex M[0-9]+ .*created at)/
  } else if (looking && $0 ~ /^    #[0-9]+ /) {
    if (in_shared_library($0)) next
    looking = 0
    if (our_code($0)) ours = 1
  }
}

END {
  printf "ThreadSanitizer: %d reports, %d of them in Numbra's code%s\n", reports, our_reports,
    (our_reports > 0 ? " (above)" : "")
  exit (our_reports > 0)
}
