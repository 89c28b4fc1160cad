#!/usr/bin/env bash
# Draws bench/plots/realprobe.svg and integers.svg with gnuplot (Debian's
# gnuplot-nox, which `make bench` installs) from the figures recorded in
# realprobe.dat and integers.dat: update those files with new results
# (bench/realprobe/run.sh, bench/integers/run.sh) and rerun this.
set -euo pipefail
cd "$(dirname "$0")"
if ! command -v gnuplot > /dev/null; then
  echo "plots: gnuplot is not installed (Debian's gnuplot-nox); not drawn"
  exit 0
fi
gnuplot -e "dir='.'" plots.gp
echo "plots: bench/plots/realprobe.svg, bench/plots/integers.svg"
