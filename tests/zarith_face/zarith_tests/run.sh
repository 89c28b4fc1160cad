#!/usr/bin/env bash
# Zarith's own test programs (the tests/ folder of Debian's source package
# ocaml-zarith), compiled without any change against numbra.zarith as
# installed by `dune install` into a temporary prefix, natively and (zq) as
# bytecode:
#   - zq prints the file zq.output32 or zq.output64 of the package, but for
#     the three values of Hashtbl.hash on integers (Numbra's hash is not
#     Zarith's), which are left out on both sides;
#   - pi 500 prints pi.output;
#   - ofstring and tofloat, which check themselves, print what they print
#     when compiled against Zarith (which they must also print).
#
# The source package is fetched once into the cache that test-ocaml.sh uses
# (~/.cache/numbra/sources/debian).  When it cannot be fetched (no network
# and no cached copy), the test says so and passes, unless
# NUMBRA_REQUIRE_ZARITH_TESTS=1: tests/zarith_face/cases.ml runs the same
# values against Zarith without the network.
#
# Run by `dune test` (the rule in ./dune), or by hand after `dune build @install`:
#   bash tests/zarith_face/zarith_tests/run.sh
# (NUMBRA_KEEP=1 keeps the programs and their outputs in /tmp.)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=${DUNE_SOURCEROOT:-$(cd "$here/../../.." && pwd)}
cache=${NUMBRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/numbra}
sources=$cache/sources
logs=$cache/logs
mkdir -p "$sources" "$logs"

say() { printf 'zarith tests: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }
need() { command -v "$1" >/dev/null || die "the command '$1' is missing (Debian package: $2)"; }

. "$root/tests/releases/debian_sources.sh"

if ! (fetch_debian ocaml-zarith) || ! command -v dpkg-source >/dev/null; then
  [ "${NUMBRA_REQUIRE_ZARITH_TESTS:-}" = 1 ] && die "Zarith's test programs are required but could not be fetched"
  say "SKIPPED: Debian's ocaml-zarith sources could not be fetched (offline?)"
  exit 0
fi

prefix=$(mktemp -d /tmp/numbra-prefix.XXXXXX)
work=$(mktemp -d /tmp/numbra-zarith-tests.XXXXXX)
trap '[ -n "${NUMBRA_KEEP:-}" ] || rm -rf "$prefix" "$work"' EXIT

unpack_debian ocaml-zarith "$work/src" 2> "$logs/zarith-tests-unpack.log"
tests=$work/src/tests
for f in zq.ml pi.ml pi.output ofstring.ml tofloat.ml setround.c zq.output32 zq.output64; do
  [ -f "$tests/$f" ] || die "the package has no tests/$f"
done

# See tests/install/run.sh: the nested dune only copies what the outer
# build staged.
if ! log=$(env -u INSIDE_DUNE dune install --root "$root" --prefix "$prefix" numbra 2>&1); then
  printf '%s\n' "$log" >&2
  die "dune install failed"
fi
export OCAMLPATH="$prefix/lib${OCAMLPATH:+:$OCAMLPATH}"
export CAML_LD_LIBRARY_PATH="$prefix/lib/stublibs"

# build PACKAGE DIR: every program compiled against PACKAGE in DIR.
build() {
  local package=$1 dir=$2
  mkdir -p "$dir"
  cp "$tests"/*.ml "$tests/setround.c" "$dir/"
  (
    cd "$dir"
    for p in zq pi ofstring; do
      ocamlfind ocamlopt -package "$package" -linkpkg "$p.ml" -o "$p.exe"
    done
    ocamlfind ocamlc -package "$package" -linkpkg zq.ml -o zq.byt
    ocamlfind ocamlc -c setround.c
    ocamlfind ocamlopt -package "$package" -linkpkg setround.o tofloat.ml -o tofloat.exe
  ) > "$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; die "building Zarith's tests against $package failed"; }
}
build numbra.zarith "$work/numbra"
build zarith "$work/zarith"

# The output without the values of Hashtbl.hash (a "hash(...)" line and the
# value's line after it).
without_hashes() { awk '/^hash\(/ { skip = 2 } skip > 0 { skip--; next } { print }' "$1"; }

failed=0
compare() {
  local what=$1 expected=$2 actual=$3
  if diff -u "$expected" "$actual" > "$work/diff"; then
    say "$what: as Zarith"
  else
    say "$what differs from Zarith:"
    head -n 40 "$work/diff" >&2
    failed=1
  fi
}

word_size=$(cd "$work/numbra" && echo 'print_int Sys.word_size' > ws.ml && ocaml ws.ml)
without_hashes "$tests/zq.output$word_size" > "$work/zq.expected"
(cd "$work/numbra" && ./zq.exe > zq.out && ./zq.byt > zq.byt.out)
without_hashes "$work/numbra/zq.out" > "$work/zq.native"
without_hashes "$work/numbra/zq.byt.out" > "$work/zq.bytecode"
compare "zq (native)" "$work/zq.expected" "$work/zq.native"
compare "zq (bytecode)" "$work/zq.expected" "$work/zq.bytecode"
(cd "$work/numbra" && ./pi.exe 500 > pi.out)
compare "pi 500" "$tests/pi.output" "$work/numbra/pi.out"
for p in ofstring tofloat; do
  (cd "$work/zarith" && ./$p.exe > $p.out)
  (cd "$work/numbra" && ./$p.exe > $p.out)
  compare "$p" "$work/zarith/$p.out" "$work/numbra/$p.out"
  if grep -q -i -e fail -e "should" -e expected "$work/zarith/$p.out"; then
    say "$p reports a failure of Zarith itself:"; cat "$work/zarith/$p.out" >&2; failed=1
  fi
done
exit $failed
