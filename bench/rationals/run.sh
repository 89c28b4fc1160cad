#!/usr/bin/env bash
# Times Q.add and Q.mul on Numbra, Zarith and GMP called directly from C++
# (a fresh mpq_t per result, and one reused), and prints ns/op and the ratios.
# Usage: bench/rationals/run.sh [OPERATION... SIZE...]  (as Q.add small; all by default)
#
# Built in the release profile, in the build directory of the integer
# benchmark (see bench/integers/run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=_build-release
dune build --profile release --build-dir "$build" ./bench/rationals/bench_rationals.exe
"./$build/default/bench/rationals/bench_rationals.exe" "$@"
