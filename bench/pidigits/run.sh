#!/usr/bin/env bash
# Times the pidigits example (Numbra, in-place integers) against the same
# algorithm in C++ on GMP and on Zarith, checks that the three print the same
# digits, and prints the times and the ratios to the C++ program.
# Usage: bench/pidigits/run.sh [DIGITS [RUNS]]   (10000 digits, best of 5)
set -euo pipefail
digits=${1:-10000}
runs=${2:-5}
cd "$(dirname "$0")/../.."
dune build ./examples/pidigits.exe ./bench/pidigits/pidigits_gmp.exe \
  ./bench/pidigits/pidigits_zarith.exe

out=$(mktemp -d /tmp/pidigits-bench.XXXXXX)
trap 'rm -rf "$out"' EXIT

# The best wall-clock time of $runs runs, in seconds; the output is kept.
best_time() {
  local name=$1 program=$2 best="" start end
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$program" "$digits" > "$out/$name.txt"
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" \
             'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.3f", b }')
  done
  echo "$best"
}

gmp=$(best_time gmp _build/default/bench/pidigits/pidigits_gmp.exe)
numbra=$(best_time numbra _build/default/examples/pidigits.exe)
zarith=$(best_time zarith _build/default/bench/pidigits/pidigits_zarith.exe)

cmp -s "$out/gmp.txt" "$out/numbra.txt" || { echo "Numbra's digits differ from GMP's"; exit 1; }
cmp -s "$out/gmp.txt" "$out/zarith.txt" || { echo "Zarith's digits differ from GMP's"; exit 1; }

echo "pidigits, $digits digits, best of $runs runs:"
printf '  %-28s %7.3f s\n' "C++ on GMP" "$gmp"
ratio() { awk -v a="$1" -v b="$gmp" 'BEGIN { printf "%.2f", a / b }'; }
printf '  %-28s %7.3f s   %5.2fx C++\n' "Numbra (Z2, in place)" "$numbra" "$(ratio "$numbra")"
printf '  %-28s %7.3f s   %5.2fx C++\n' "Zarith (fresh results)" "$zarith" "$(ratio "$zarith")"
