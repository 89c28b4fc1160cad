#!/usr/bin/env bash
# make check-memory: a fast subset of the tests under valgrind's memcheck
# (about a minute); NUMBRA_MEMCHECK_ALL=1 adds the integer and exact-real
# suites (about five minutes more).
# Fails on any invalid read or write, any use of uninitialised memory that
# decides a branch, and any block definitely lost at exit (the values still
# alive at exit are reachable and not counted).  Installs Debian's valgrind
# when it is missing and this runs as root.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v valgrind >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq valgrind
  else
    echo "valgrind is missing; run: sudo apt-get install valgrind" >&2
    exit 1
  fi
fi

all="${NUMBRA_MEMCHECK_ALL:-0}"
targets="tests/memory/memcheck.exe tests/rationals/test_rationals.exe tests/floats/test_floats.exe
         tests/rounded/test_rounded.exe tests/fuzz/test_fuzz.exe tests/fuzz/test_texts.exe
         tests/zarith_names/test_zarith_names.exe"
if [ "$all" = 1 ]; then targets="$targets tests/integers/test_integers.exe tests/creal/test_creal.exe"; fi
# shellcheck disable=SC2086
dune build $targets

build=_build/default
memcheck=(valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite
          --show-leak-kinds=definite --suppressions=tests/memory/ocaml-runtime.supp)
ounit=(-runner sequential -no-output-file -no-cache-filename)

failed=0
run() {
  echo "== memcheck: $*"
  if ! "${memcheck[@]}" "$@"; then
    echo "FAILED under memcheck: $*"
    failed=1
  fi
}

run "$build/tests/memory/memcheck.exe"
run "$build/tests/rationals/test_rationals.exe" "${ounit[@]}"
run "$build/tests/floats/test_floats.exe" "${ounit[@]}"
run "$build/tests/rounded/test_rounded.exe" "${ounit[@]}"
run "$build/tests/zarith_names/test_zarith_names.exe" "${ounit[@]}"
# The fuzzer reads each damaged form in a child process, which memcheck
# follows; a child with a memory error exits 99 and the fuzzer reports it.
NUMBRA_FUZZ_COUNT=30 run "$build/tests/fuzz/test_fuzz.exe" "${ounit[@]}"
NUMBRA_FUZZ_COUNT=10 run "$build/tests/fuzz/test_texts.exe"
if [ "$all" = 1 ]; then
  run "$build/tests/integers/test_integers.exe" "${ounit[@]}"
  # test_creal reads files beside it.
  echo "== memcheck: tests/creal/test_creal.exe"
  (cd "$build/tests/creal" && "${memcheck[@]}" ./test_creal.exe "${ounit[@]}") || { echo "FAILED under memcheck: test_creal"; failed=1; }
fi

if [ "$failed" = 0 ]; then echo "memcheck: no errors"; fi
exit "$failed"
