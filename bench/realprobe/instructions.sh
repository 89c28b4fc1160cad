#!/usr/bin/env bash
# realprobe in display mode and fr_values (the same fifteen values with
# Numbra.FR alone) counted in instructions under callgrind, whole runs, and
# their ratio: a measure that other work on the machine does not disturb.
# Both runs go side by side.  Slow: some 2 minutes each at 100000 digits,
# an hour at 1000000.
#
# Usage: bench/realprobe/instructions.sh [DIGITS...]   (default 100000)
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./programs/realprobe.exe ./bench/realprobe/fr_values.exe
probe=_build/default/programs/realprobe.exe
mpfr=_build/default/bench/realprobe/fr_values.exe
digits_list=("$@")
[ ${#digits_list[@]} -gt 0 ] || digits_list=(100000)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Copies, so that a rebuild meanwhile does not disturb the runs.
cp "$probe" "$dir/realprobe"
cp "$mpfr" "$dir/fr_values"

# The instructions of one run, in millions.
count() {
  local log=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" > /dev/null 2> "$log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log" | awk '{ printf "%.1f\n", $1 / 1e6 }'
}

printf "%8s %16s %16s %8s\n" digits "realprobe (M)" "FR (M)" "ratio"
for digits in "${digits_list[@]}"; do
  count "$dir/probe.log" "$dir/realprobe" -p "$digits" > "$dir/probe.count" &
  count "$dir/fr.log" "$dir/fr_values" "$digits" > "$dir/fr.count"
  wait
  ours=$(cat "$dir/probe.count")
  fr=$(cat "$dir/fr.count")
  printf "%8d %16s %16s %8s\n" "$digits" "$ours" "$fr" "$(echo "$ours $fr" | awk '{ printf "%.3f", $1 / $2 }')"
done
