#!/usr/bin/env bash
# Times fresh FR.add, FR.mul, FR.sqrt and F.add on Numbra against MPFR and
# GMP called directly from C++ (a fresh number per result, and one reused),
# and prints ns/op and the ratios.
# Usage: bench/floats/run.sh [OPERATION... BITS...]  (as FR.add 53: all by default)
#
# Built in the release profile, as an installed library is (see
# bench/integers/run.sh), in the same build directory.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=_build-release
dune build --profile release --build-dir "$build" ./bench/floats/bench_floats.exe
"./$build/default/bench/floats/bench_floats.exe" "$@"
