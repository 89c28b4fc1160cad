#!/usr/bin/env bash
# Deep expressions and reals on a decimal, printed by Creal (demand.ml): the
# nested square roots sqrt (2 + sqrt (2 + ... 1)) at 10 and 1 000 digits,
# the same over 2 (every level exactly 2) up to 100 000 digits,
# and three reals equal to 1 built through irrational steps, printed at
# 1 000, 10 000 and 100 000 digits next to one approximation of each at the
# precision printing asks first.  Each case runs in a process of its own;
# the best of three runs, in seconds of the printing alone.
#
# Usage: bench/demand/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./bench/demand/demand.exe
demand=_build/default/bench/demand/demand.exe

best_of_three() {
  for _ in 1 2 3; do "$demand" "$@" | cut -d' ' -f1; done | sort -n | head -n 1
}

echo "| case | depth | digits | seconds |"
echo "|---|---:|---:|---:|"
for depth_digits in "24 10" "32 10" "60 10" "30 1000" "60 1000"; do
  set -- $depth_digits
  echo "| nested sqrt | $1 | $2 | $(best_of_three nested-sqrt "$1" "$2") |"
done
for depth_digits in "24 10" "60 10" "30 1000" "60 1000" "30 100000"; do
  set -- $depth_digits
  echo "| nested sqrt over 2 | $1 | $2 | $(best_of_three exact-sqrt "$1" "$2") |"
done

echo
echo "| real | digits | to_string | one approximation | ratio |"
echo "|---|---:|---:|---:|---:|"
for real in radicals sqrt-product sin2-cos2; do
  for digits in 1000 10000 100000; do
    printed=$(best_of_three decimal "$real" "$digits")
    one=$(best_of_three approx "$real" "$digits")
    ratio=$(echo "$printed $one" | awk '{ printf "%.1f", $1 / $2 }')
    echo "| $real | $digits | $printed | $one | ${ratio}x |"
  done
done
