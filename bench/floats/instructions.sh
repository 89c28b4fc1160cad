#!/usr/bin/env bash
# The same cases as run.sh, counted in instructions (valgrind's callgrind)
# rather than timed: each loop alone in a fresh process, run N and 2N
# times, the difference divided by N, so that a machine shared with other
# work measures the same as an idle one.
#
# Usage: bench/floats/instructions.sh [OPERATION BITS]...  (default: every case of run.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=_build-release
dune build --profile release --build-dir "$build" ./bench/floats/bench_floats.exe
exe=./$build/default/bench/floats/bench_floats.exe
n=20000
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(FR.add 53 FR.mul 53 FR.sqrt 53 FR.add 113 FR.mul 113 FR.sqrt 113 FR.add 1000 F.add 64 F.add 1000)

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$exe" -once "$@" 2>&1 | sed -n 's/.*refs: *//p' | tr -d ,
}
per_op() { echo "$(count "$1" "$2" "$3" $((2 * n))) $(count "$1" "$2" "$3" $n)" | awk -v n=$n '{ printf "%.0f", ($1 - $2) / n }'; }

printf "%-8s %5s %10s %12s %8s %10s %12s\n" operation bits "C fresh" "C in place" Numbra "/ C fresh" "/ C in place"
set -- "${cases[@]}"
while [ $# -ge 2 ]; do
  fresh=$(per_op fresh "$1" "$2") in_place=$(per_op in-place "$1" "$2") ours=$(per_op numbra "$1" "$2")
  echo "$1 $2 $fresh $in_place $ours" |
    awk '{ printf "%-8s %5d %10d %12d %8d %9.2fx %11.2fx\n", $1, $2, $3, $4, $5, $5 / $3, $5 / $4 }'
  shift 2
done
