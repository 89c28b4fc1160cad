#!/usr/bin/env bash
# General expressions (bench/general/creal_values.ml) with Creal, with
# Numbra.FR (MPFR) alone at the equivalent binary precision, and, where gp
# is installed (Debian's pari-gp), with PARI/GP: each expression written
# with DIGITS decimal digits in a fresh process, wall clock minus the same
# program's start-up (the best of three runs below 100000 digits, one run
# from there on), and Creal's ratio to each and to the better of the two.
# A run past TIMEOUT seconds (default 300) is stopped and shown as such; a
# run that fails (Out_of_memory) as "fails".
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


# Seconds taken by one run of a command: "-" past the limit, "x" on failure.
one_run() {
  local start end status=0
  start=$(date +%s.%N)
  timeout "$limit" "$@" > /dev/null 2>&1 || status=$?
  end=$(date +%s.%N)
  if [ "$status" = 124 ]; then echo "-"
  elif [ "$status" != 0 ]; then echo "x"
  else echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'; fi
}

# The best of [runs] runs (a failure or a time-out if the first run is one).
best_of() {
  local runs=$1 first
  shift
  first=$(one_run "$@")
  case $first in -|x) echo "$first"; return ;; esac
  { echo "$first"; for _ in $(seq 2 "$runs"); do one_run "$@"; done; } | sort -n | head -n 1
}

# A time less the start-up, at least 0.0001 s.
net() { case $1 in -|x) echo "$1" ;; *) echo "$1 $2" | awk '{ d = $1 - $2; printf "%.4f", d < 0.0001 ? 0.0001 : d }' ;; esac; }
ratio() { echo "$1 $2" | awk '$1 ~ /^[-x]$/ || $2 ~ /^[-x]$/ { print "-"; next } { printf "%.2f", $1 / $2 }'; }
better() { echo "$1 $2" | awk '$1 ~ /^[-x]$/ { print $2; next } $2 ~ /^[-x]$/ { print $1; next } { print ($1 < $2 ? $1 : $2) }'; }
show() { case $1 in -) echo ">${limit}" ;; x) echo "fails" ;; *) echo "$1" ;; esac; }

echo "| expression | digits | Creal (s) | FR (s) | GP (s) | / FR | / GP | / better |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for digits in "${digits_list[@]}"; do
  runs=3
  [ "$digits" -lt 100000 ] || runs=1
  creal_start=$(best_of 3 "$creal" "$digits" -)
  fr_start=$(best_of 3 "$mpfr" "$digits" -)
  gp_start="-"
  $have_gp && gp_start=$(best_of 3 sh -c "echo 'print(v(\"-\"))' | gp -q -D realprecision=$digits bench/general/values.gp")
  for name in $names; do
    ours=$(net "$(best_of $runs "$creal" "$digits" "$name")" "$creal_start")
    fr=$(net "$(best_of $runs "$mpfr" "$digits" "$name")" "$fr_start")
    gp_time="-"
    $have_gp && gp_time=$(net "$(best_of $runs sh -c "echo 'print(v(\"$name\"))' | gp -q -D realprecision=$digits bench/general/values.gp")" "$gp_start")
    printf "| %s | %d | %s | %s | %s | %s | %s | %s |\n" "$name" "$digits" "$(show "$ours")" "$(show "$fr")" \
      "$($have_gp && show "$gp_time" || echo "no gp")" "$(ratio "$ours" "$fr")" "$(ratio "$ours" "$gp_time")" \
      "$(ratio "$ours" "$(better "$fr" "$gp_time")")"
  done
done
