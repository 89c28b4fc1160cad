#!/usr/bin/env bash
# Times Z.add, Z.mul, Z2.add and Z.to_string on Numbra, Zarith and GMP
# called directly from C++, and prints ns/op and the ratios; then the loops
# against Zarith, and Z.of_string in Zarith's syntax (numbra.zarith's).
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
dune build --profile release --build-dir "$build" ./bench/integers/bench_integers.exe \
  ./bench/integers/texts/texts.exe ./bench/integers/texts/texts_zarith.exe
"./$build/default/bench/integers/bench_integers.exe" "$@"
# Z.of_string in Zarith's syntax: numbra.zarith against Zarith, in turn.
if [ $# -eq 0 ]; then
  echo "Z.of_string (Zarith's syntax), best ns per call: limbs, Zarith, numbra.zarith"
  join <("./$build/default/bench/integers/texts/texts_zarith.exe") <("./$build/default/bench/integers/texts/texts.exe")
fi
