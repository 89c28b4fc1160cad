#!/usr/bin/env bash
# Times Z.add, Z.mul, Z2.add and Z.to_string on Numbra, Zarith and GMP
# called directly from C++, and prints ns/op and the ratios.
# Usage: bench/integers/run.sh [OPERATION... LIMBS...]  (as Z.add 1, or mixed: all by default)
#
# Built in the release profile, as an installed library is (opam builds
# with -p): there the library's small wrappers, such as the comparisons'
# check of the stack guard's answer, are inlined into the caller, which the
# development profile's -opaque prevents.  A build directory of its own keeps
# the development build as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=_build-release
dune build --profile release --build-dir "$build" ./bench/integers/bench_integers.exe
"./$build/default/bench/integers/bench_integers.exe" "$@"
