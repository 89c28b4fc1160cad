#!/usr/bin/env bash
# Times Z.add, Z.mul, Z2.add and Z.to_string on Numbra, Zarith and GMP
# called directly from C++, and prints ns/op and the ratios.
# Usage: bench/integers/run.sh [OPERATION... LIMBS...]  (as Z.add 1, or mixed: all by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
dune build ./bench/integers/bench_integers.exe
./_build/default/bench/integers/bench_integers.exe "$@"
