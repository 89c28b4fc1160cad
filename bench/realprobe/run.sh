#!/usr/bin/env bash
# realprobe in display mode at 50, 200, 1000 and 3000 digits, and the same
# fifteen values with Numbra.FR (MPFR) at the equivalent binary precision:
# the best of three wall-clock times of each, and their ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./programs/realprobe.exe ./bench/realprobe/fr_values.exe
probe=_build/default/programs/realprobe.exe
mpfr=_build/default/bench/realprobe/fr_values.exe

# Best of three runs of a command, in seconds.
best_of_three() {
  local start end
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
  done | sort -n | head -n 1
}

printf "%8s %14s %14s %8s\n" digits "realprobe (s)" "FR (s)" ratio
for digits in 50 200 1000 3000; do
  ours=$(best_of_three "$probe" -p "$digits")
  theirs=$(best_of_three "$mpfr" "$digits")
  ratio=$(echo "$ours $theirs" | awk '{ printf "%.0f", $1 / $2 }')
  printf "%8d %14.3f %14.4f %8s\n" "$digits" "$ours" "$theirs" "$ratio"
done
