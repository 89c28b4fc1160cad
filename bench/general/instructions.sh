#!/usr/bin/env bash
# The same comparison as run.sh, counted in instructions (valgrind's
# callgrind) rather than timed: one evaluation of each expression in a
# fresh process, less the same program's count for nothing, so that a
# machine shared with other work measures the same as an idle one.  Slow
# (some fifty times the run itself): meant for 10 000 and 100 000 digits.
#
# Usage: bench/general/instructions.sh [DIGITS...]   (default 10000 100000)
#        NAMES="nested-cbrt trig" bench/general/instructions.sh ...
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./bench/general/creal_values.exe ./bench/general/fr_values.exe
creal=_build/default/bench/general/creal_values.exe
mpfr=_build/default/bench/general/fr_values.exe
digits_list=("$@")
[ ${#digits_list[@]} -gt 0 ] || digits_list=(10000 100000)
names=${NAMES:-$($creal -list)}
have_gp=false
command -v gp > /dev/null && have_gp=true
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
: > "$out/in"

# Instructions of a command (millions), "x" when it fails; its input is
# $out/in.
count() {
  if valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$@" < "$out/in" > /dev/null 2> "$out/log"; then
    sed -n 's/.*refs: *//p' "$out/log" | tr -d , | awk '{ printf "%.1f\n", $1 / 1e6 }'
  else
    echo "x"
  fi
}

net() { case $1 in x) echo x ;; *) echo "$1 $2" | awk '{ printf "%.1f", $1 - $2 }' ;; esac; }
ratio() { echo "$1 $2" | awk '$1 == "x" || $2 == "x" || $2 <= 0 { print "-"; next } { printf "%.2f", $1 / $2 }'; }
better() { echo "$1 $2" | awk '$1 == "x" { print $2; next } $2 == "x" { print $1; next } { print ($1 < $2 ? $1 : $2) }'; }
# GP's count for an expression: its text on GP's input.
gp_count() {
  echo "print(v(\"$2\"))" > "$out/in"
  count gp -q -D parisizemax=2000000000 -D "realprecision=$1" bench/general/values.gp
  : > "$out/in"
}

echo "| expression | digits | Creal (M instr.) | FR | GP | / FR | / GP | / better |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for digits in "${digits_list[@]}"; do
  creal0=$(count "$creal" -list)
  fr0=$(count "$mpfr" "$digits" "-" 0)
  gp0=x
  $have_gp && gp0=$(gp_count "$digits" -)
  for name in $names; do
    ours=$(net "$(count "$creal" "$digits" "$name")" "$creal0")
    fr=$(net "$(count "$mpfr" "$digits" "$name")" "$fr0")
    gp=x
    $have_gp && gp=$(net "$(gp_count "$digits" "$name")" "$gp0")
    printf "| %s | %d | %s | %s | %s | %s | %s | %s |\n" "$name" "$digits" "$ours" "$fr" "$gp" \
      "$(ratio "$ours" "$fr")" "$(ratio "$ours" "$gp")" "$(ratio "$ours" "$(better "$fr" "$gp")")"
  done
done
