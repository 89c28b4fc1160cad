#!/usr/bin/env bash
# realprobe in display mode (the fifteen benchmark values with DIGITS decimal
# digits), the same fifteen values with Numbra.FR (MPFR) at the equivalent
# binary precision, and, where gp is installed, with PARI/GP: wall-clock
# times (the best of three below 100000 digits, one run from there on), and
# realprobe's ratio to each.  A run that takes longer than TIMEOUT seconds
# (default 900) is stopped and reported as such.
#
# Usage: bench/realprobe/run.sh [DIGITS...]   (default 1000 10000 100000)
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./programs/realprobe.exe ./bench/realprobe/fr_values.exe
probe=_build/default/programs/realprobe.exe
mpfr=_build/default/bench/realprobe/fr_values.exe
limit=${TIMEOUT:-900}
digits_list=("$@")
[ ${#digits_list[@]} -gt 0 ] || digits_list=(1000 10000 100000)
have_gp=false
command -v gp > /dev/null && have_gp=true

# Seconds taken by one run of a command, or "-" past the time limit.
one_run() {
  local start end
  start=$(date +%s.%N)
  if timeout "$limit" "$@" > /dev/null; then
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
  else
    echo "-"
  fi
}

# The best of [runs] runs.
best_of() {
  local runs=$1
  shift
  for _ in $(seq "$runs"); do one_run "$@"; done | sort -n | head -n 1
}

ratio() { echo "$1 $2" | awk '$1 == "-" || $2 == "-" { print "-"; next } { printf "%.2f", $1 / $2 }'; }
show() { if [ "$1" = "-" ]; then echo ">${limit}"; else echo "$1"; fi; }

printf "%8s %14s %12s %12s %10s %10s\n" digits "realprobe (s)" "FR (s)" "GP (s)" "/ FR" "/ GP"
for digits in "${digits_list[@]}"; do
  runs=3
  [ "$digits" -lt 100000 ] || runs=1
  ours=$(best_of $runs "$probe" -p "$digits")
  fr=$(best_of $runs "$mpfr" "$digits")
  gp_time="-"
  if $have_gp; then
    # PARI's stack may grow to 4 GB: at 10^6 digits the 8 MB it starts
    # with overflow, and gp reports that on its output, ending with status 0.
    gp_time=$(best_of $runs gp -q -D parisizemax=4000000000 -D "realprecision=$digits" bench/realprobe/values.gp)
  fi
  printf "%8d %14s %12s %12s %10s %10s\n" "$digits" "$(show "$ours")" "$(show "$fr")" \
    "$($have_gp && show "$gp_time" || echo "no gp")" "$(ratio "$ours" "$fr")" "$(ratio "$ours" "$gp_time")"
done
