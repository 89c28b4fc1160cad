#!/usr/bin/env bash
# General expressions (bench/general/creal_values.ml) with Creal, with
# Numbra.FR (MPFR) alone at the equivalent binary precision, and, where gp
# is installed (Debian's pari-gp), with PARI/GP: the processor time of one
# evaluation written with DIGITS decimal digits, measured inside each
# program as the mean of several evaluations (100 at 1 000 digits, 10 at
# 10 000, 1 from 100 000 on; each system keeps its constants, such as pi,
# from one to the next), and Creal's ratio to each and to the better of the
# two.  A run past TIMEOUT seconds (default 300) is shown as such, one that
# fails (Out_of_memory) as "fails".
#
# Usage: bench/general/run.sh [DIGITS...]   (default 1000 10000 100000)
#        NAMES="nested-cbrt trig" bench/general/run.sh ...   (a subset)
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./bench/general/creal_values.exe ./bench/general/fr_values.exe
creal=_build/default/bench/general/creal_values.exe
mpfr=_build/default/bench/general/fr_values.exe
limit=${TIMEOUT:-300}
digits_list=("$@")
[ ${#digits_list[@]} -gt 0 ] || digits_list=(1000 10000 100000)
names=${NAMES:-$($creal -list)}
have_gp=false
command -v gp > /dev/null && have_gp=true

# The seconds a command prints: "-" past the limit, "x" on failure.
measure() {
  local out status=0
  out=$(timeout "$limit" "$@" 2> /dev/null) || status=$?
  [ "$status" != 0 ] || [ -n "$out" ] || status=1
  if [ "$status" = 124 ]; then echo "-"; elif [ "$status" != 0 ]; then echo "x"; else echo "$out" | tail -n 1; fi
}

ratio() { echo "$1 $2" | awk '$1 ~ /^[-x]$/ || $2 ~ /^[-x]$/ || $2 <= 0 { print "-"; next } { printf "%.2f", $1 / $2 }'; }
better() { echo "$1 $2" | awk '$1 ~ /^[-x]$/ { print $2; next } $2 ~ /^[-x]$/ { print $1; next } { print ($1 < $2 ? $1 : $2) }'; }
show() { case $1 in -) echo ">${limit}" ;; x) echo "fails" ;; *) echo "$1" ;; esac; }

echo "| expression | digits | Creal (s) | FR (s) | GP (s) | / FR | / GP | / better |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for digits in "${digits_list[@]}"; do
  repeats=1
  [ "$digits" -ge 100000 ] || repeats=10
  [ "$digits" -ge 10000 ] || repeats=100
  for name in $names; do
    ours=$(measure "$creal" "$digits" "$name" "$repeats")
    fr=$(measure "$mpfr" "$digits" "$name" "$repeats")
    gp_time="-"
    if $have_gp; then
      gp_time=$(measure sh -c "echo 'timing(\"$name\", $repeats)' | gp -q -D parisizemax=2000000000 -D realprecision=$digits bench/general/values.gp")
    fi
    printf "| %s | %d | %s | %s | %s | %s | %s | %s |\n" "$name" "$digits" "$(show "$ours")" "$(show "$fr")" \
      "$($have_gp && show "$gp_time" || echo "no gp")" "$(ratio "$ours" "$fr")" "$(ratio "$ours" "$gp_time")" \
      "$(ratio "$ours" "$(better "$fr" "$gp_time")")"
  done
done
