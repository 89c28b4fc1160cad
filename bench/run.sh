#!/usr/bin/env bash
# Runs every benchmark of bench/ in turn (results are recorded in
# bench/README.md), then draws the plots of the recorded figures.
set -euo pipefail
cd "$(dirname "$0")"
for suite in integers rationals floats pidigits realprobe domains general demand; do
  if [ -x "$suite/run.sh" ]; then
    echo "== $suite"
    "./$suite/run.sh"
  fi
done
echo "== plots"
./plots/run.sh
