#!/usr/bin/env bash
# Builds and tests Numbra with another OCaml release than the system's:
#
#   bash tests/releases/test-ocaml.sh 5.3.0        (make test-ocaml OCAML=5.3.0)
#   bash tests/releases/test-ocaml.sh 4.14.1000    (4.14.1)
#   bash tests/releases/test-ocaml.sh --tsan 5.3.0 (make test-tsan)
#
# The first run builds, into a cache outside the repository
# ($NUMBRA_CACHE, by default ~/.cache/numbra/ocaml-VERSION), the compiler and
# everything the suite needs with it: dune 3.17.2, findlib, OUnit, Zarith and
# QCheck.  Later runs reuse it.  Then the project is built and its whole suite
# run with that compiler, in a build directory of its own (_build-ocaml-VERSION)
# so that the system compiler's _build is left alone.
#
# Where the sources come from:
#   - the compiler: the npm package ocaml@VERSION (its source tree), by
#     `npm pack`, checked against the checksums below;
#   - dune 3.17.2: its release tarball, kept in tests/releases/vendor/ (or
#     given by $NUMBRA_DUNE_TARBALL), checked against the checksum below;
#   - findlib, OUnit, Zarith: Debian's source packages for the running Debian
#     release, fetched by apt-get source through a private apt configuration
#     kept in the cache (the system's apt sources are not changed);
#   - QCheck: the .ml sources that Debian's installed QCheck packages ship.
#
# Set NUMBRA_BUILD_ONLY=1 to build the cache without running the suite, and
# JOBS to bound the parallelism of the builds (default: the number of cores).
#
# With --tsan, the compiler is a ThreadSanitizer one (configured with
# --enable-tsan, which needs Debian's libunwind-dev), cached apart as
# ocaml-VERSION+tsan; the primitive layer is compiled with -fsanitize=thread
# (dune's tsan profile) and, in place of the whole suite, the tests that run
# several domains or threads at once (the alias @multicore) are run and their
# reports judged by tsan_reports.awk: the run fails on any report with a
# stack in Numbra's own code.
set -euo pipefail

tsan=
if [ "${1:-}" = --tsan ]; then tsan=1; shift; fi
version=${1:?usage: $0 [--tsan] OCAML-VERSION (for example 5.3.0 or 4.14.1000)}
flavour=$version${tsan:++tsan}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${NUMBRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/numbra}
prefix=$cache/ocaml-$flavour
sources=$cache/sources
logs=$cache/logs
jobs=${JOBS:-$(nproc)}
dune_version=3.17.2

# sha256 of the sources this script is known to build.
declare -A known_sha256=(
  [ocaml-5.3.0.tgz]=c4108bac7b45c46325f0e15a988c308f7785cd6c4d29dac190df06f543f7c992
  [ocaml-4.14.1000.tgz]=a238effbd1de2b4af1dd7708b8a56598bec6b4000d360a999c35352f7cdede2d
  [dune-3.17.2.tar.gz]=4a0eaa545f6a82ceb07bffdb5059337c4a0c5b6fa0c3bfafa81ae08bb7cbf5e2
)

if ! [[ $version =~ ^[0-9]+\.[0-9A-Za-z.+~-]+$ ]]; then
  echo "test-ocaml: '$version' is not an OCaml version (as 5.3.0 or 4.14.1000)" >&2
  exit 1
fi
if [ -n "$tsan" ] && ! [[ $version =~ ^5\.([2-9]|[1-9][0-9]) ]]; then
  echo "test-ocaml: ThreadSanitizer builds are OCaml 5.2 and later's, not $version" >&2
  exit 1
fi

say() { printf 'test-ocaml %s: %s\n' "$flavour" "$*" >&2; }
die() { say "$*"; exit 1; }

need() {
  command -v "$1" >/dev/null || die "the command '$1' is missing (Debian package: $2)"
}

# Checks a downloaded file against its known checksum; a file of a version
# this script does not know is accepted with a warning.
check_sha256() {
  local file=$1 name; name=$(basename "$1")
  local expected=${known_sha256[$name]:-}
  if [ -z "$expected" ]; then
    say "warning: no known checksum for $name; relying on its source's own check"
    return 0
  fi
  local actual; actual=$(sha256sum "$file" | cut -d' ' -f1)
  if [ "$actual" != "$expected" ]; then
    rm -f "$file"
    die "$name has sha256 $actual, expected $expected: removed; refusing to build it"
  fi
}

# --- fetching sources ------------------------------------------------------

fetch_ocaml() {
  local tgz=$sources/ocaml-$version.tgz
  if [ ! -s "$tgz" ]; then
    need npm npm
    say "fetching the OCaml $version sources: npm pack ocaml@$version"
    local tmp; tmp=$(mktemp -d "$sources/npm.XXXXXX")
    if ! (cd "$tmp" && npm pack --loglevel=error "ocaml@$version" >/dev/null 2>"$tmp/npm.log"); then
      sed 's/^/  /' "$tmp/npm.log" >&2
      rm -rf "$tmp"
      die "cannot fetch the npm package ocaml@$version (is the npm registry reachable, and does the version exist? see 'npm view ocaml versions')"
    fi
    mv "$tmp/ocaml-$version.tgz" "$tgz"
    rm -rf "$tmp"
  fi
  check_sha256 "$tgz"
}

find_dune_tarball() {
  local name=dune-$dune_version.tar.gz candidate
  for candidate in "${NUMBRA_DUNE_TARBALL:-}" "$sources/$name" "$here/vendor/$name"; do
    if [ -n "$candidate" ] && [ -s "$candidate" ]; then
      [ "$candidate" = "$sources/$name" ] || cp "$candidate" "$sources/$name"
      check_sha256 "$sources/$name"
      return 0
    fi
  done
  die "the dune $dune_version sources ($name) were not found in $here/vendor/: set NUMBRA_DUNE_TARBALL to the release tarball's path"
}

# Debian source packages: fetch_debian and unpack_debian.
. "$here/debian_sources.sh"

# --- building --------------------------------------------------------------

build_ocaml() {
  tar xzf "$sources/ocaml-$version.tgz"
  cd package
  ./configure --prefix="$prefix" ${tsan:+--enable-tsan}
  make -j"$jobs"
  make install
}

# Dune itself is built with the system's compiler for the ThreadSanitizer
# flavour: a sanitized dune would only be slower, and its own threads' reports
# would mix with those of the tests.
build_dune() {
  [ -z "$tsan" ] || export PATH=/usr/bin:$PATH
  tar xzf "$sources/dune-$dune_version.tar.gz"
  cd "dune-$dune_version"
  make release
  make install PREFIX="$prefix"
}

# Debian's patches move findlib's directories to Debian's layout: the
# upstream tree is built, which installs topfind next to the standard library.
build_findlib() {
  unpack_debian findlib src --skip-patches
  cd src
  ./configure -bindir "$prefix/bin" -mandir "$prefix/man" \
    -sitelib "$prefix/lib" -config "$prefix/lib/findlib.conf" -no-custom
  make all
  make opt
  make install
}

# A dune-built package: its Debian source, built in the release profile and
# installed into the prefix.
dune_package() {
  local packages=$1
  dune build -p "$packages" -j "$jobs" @install
  dune install --prefix "$prefix" --libdir "$prefix/lib" ${packages//,/ }
}

# OUnit requires the findlib packages seq and stdlib-shims, which since OCaml
# 4.07 stand for parts of the standard library: as Debian's ocaml package
# does, empty ones are installed where the compiler and findlib have none.
dummy_package() {
  ocamlfind query "$1" >/dev/null 2>&1 && return 0
  mkdir -p "$prefix/lib/$1"
  printf 'name="%s"\nversion="[distributed with OCaml 4.07 or above]"\ndescription="%s"\nrequires=""\n' \
    "$1" "$2" > "$prefix/lib/$1/META"
}

build_ounit() {
  dummy_package seq "dummy backward-compatibility package for iterators"
  dummy_package stdlib-shims "dummy backward-compatibility package for Stdlib"
  unpack_debian ounit src
  cd src
  dune_package ounit2
}

build_zarith() {
  unpack_debian ocaml-zarith src
  cd src
  ./configure -installdir "$prefix/lib"
  make
  make install
}

# QCheck from the sources that Debian's packages install next to their
# compiled files, with dune files that describe the same three libraries.
build_qcheck() {
  local core=/usr/lib/ocaml/qcheck-core ounit=/usr/lib/ocaml/qcheck-ounit
  for f in $core/QCheck.ml $core/QCheck2.ml $core/runner/QCheck_base_runner.ml $ounit/QCheck_ounit.ml; do
    [ -f "$f" ] || die "$f is missing: install Debian's libqcheck-ocaml-dev (its sources are rebuilt from there)"
  done
  mkdir -p src/core/runner src/ounit
  cp $core/QCheck.ml $core/QCheck.mli $core/QCheck2.ml $core/QCheck2.mli src/core/
  cp $core/runner/QCheck_base_runner.ml $core/runner/QCheck_base_runner.mli src/core/runner/
  cp $ounit/QCheck_ounit.ml $ounit/QCheck_ounit.mli src/ounit/
  cd src
  printf '(lang dune 3.0)\n(package (name qcheck-core))\n(package (name qcheck-ounit))\n' > dune-project
  printf '(library (name qcheck_core) (public_name qcheck-core) (wrapped false)\n (modules QCheck QCheck2) (libraries unix))\n' > core/dune
  printf '(library (name qcheck_runner) (public_name qcheck-core.runner) (wrapped false)\n (libraries qcheck-core))\n' > core/runner/dune
  printf '(library (name qcheck_ounit) (public_name qcheck-ounit) (wrapped false)\n (libraries unix qcheck-core qcheck-core.runner ounit2))\n' > ounit/dune
  dune_package qcheck-core,qcheck-ounit
}

# step NAME: runs build_NAME once, in a scratch directory, with its output in
# a log; a stamp in the prefix records that it is done.
step() {
  local name=$1 stamp=$prefix/.numbra-built/$1
  [ -f "$stamp" ] && return 0
  local dir=$cache/build-$flavour/$name log=$logs/$flavour-$name.log
  rm -rf "$dir"; mkdir -p "$dir"
  say "building $name (log: $log)"
  if ! (cd "$dir" && "build_$name") > "$log" 2>&1; then
    tail -n 30 "$log" | sed 's/^/  /' >&2
    die "building $name failed; the whole log is $log"
  fi
  mkdir -p "$(dirname "$stamp")"
  touch "$stamp"
  rm -rf "$dir"
}

# --- main ------------------------------------------------------------------

mkdir -p "$sources" "$logs"
need make make
need cc gcc
need c++ g++

# Only this prefix's tools and libraries, whatever the caller's environment.
export PATH="$prefix/bin:$PATH"
unset OCAMLPATH OCAMLLIB OCAMLFIND_CONF OCAMLFIND_DESTDIR OCAMLFIND_TOOLCHAIN \
      OCAMLFIND_IGNORE_DUPS_IN CAML_LD_LIBRARY_PATH OCAML_TOPLEVEL_PATH \
      OCAMLPARAM OCAMLRUNPARAM OPAM_SWITCH_PREFIX INSIDE_DUNE DUNE_ROOT || true
export DUNE_CACHE=disabled

if [ ! -f "$prefix/.numbra-built/ocaml" ]; then
  if [ -n "$tsan" ] && ! dpkg-query -W -f='${Status}' libunwind-dev 2>/dev/null | grep -q 'ok installed'; then
    die "a ThreadSanitizer compiler needs Debian's libunwind-dev (make test-tsan installs it)"
  fi
  fetch_ocaml
  rm -rf "$prefix"     # a fresh compiler: everything built with it goes too
fi
step ocaml
[ -f "$prefix/.numbra-built/dune" ] || find_dune_tarball
step dune
[ -f "$prefix/.numbra-built/findlib" ] || fetch_debian findlib
step findlib
[ -f "$prefix/.numbra-built/ounit" ] || fetch_debian ounit
step ounit
[ -f "$prefix/.numbra-built/zarith" ] || fetch_debian ocaml-zarith
step zarith
step qcheck

# The tools on PATH must now be the prefix's own.
[ "$(command -v ocamlfind)" = "$prefix/bin/ocamlfind" ] || die "ocamlfind is not the one in $prefix/bin"
[ "$(command -v dune)" = "$prefix/bin/dune" ] || die "dune is not the one in $prefix/bin"
say "OCaml $(ocamlfind ocamlopt -version) and dune $dune_version, in $prefix"

if [ "${NUMBRA_BUILD_ONLY:-}" = 1 ]; then exit 0; fi

cd "$root"
export DUNE_BUILD_DIR="$root/_build-ocaml-$flavour"

# The multicore tests under ThreadSanitizer.  Each sanitized process writes
# its reports to a file of its own and exits as it would have without them,
# so that a test's own failure still fails the run; the reports are judged
# once all have run.  The tests are built before the reports are collected,
# which keeps those of the (sanitized) compiler out of them.  Only what the
# multicore tests need is built: other rules run programs, such as the
# Zarith oracle's, whose code was not built for the sanitizer.
multicore_tests=(
  tests/stress/test_domains.exe tests/stress/test_handover.exe
  tests/stress/test_thread_handover.exe tests/stress/test_domain_caches.exe
  tests/stress/test_thread_caches.exe tests/creal/test_creal_domains.exe
  tests/creal/test_creal_threads.exe
)
run_tsan() {
  local reports=$DUNE_BUILD_DIR/tsan-reports
  say "dune build --profile tsan (build directory $DUNE_BUILD_DIR)"
  dune build --profile tsan @install "${multicore_tests[@]/#/./}"
  rm -rf "$reports"; mkdir -p "$reports"
  say "the multicore tests under ThreadSanitizer (reports in $reports)"
  TSAN_OPTIONS="log_path=$reports/report exitcode=0 ${TSAN_OPTIONS:-}" \
    dune build --profile tsan --force @multicore
  shopt -s nullglob
  awk -v build="$DUNE_BUILD_DIR/default/" -f "$here/tsan_reports.awk" /dev/null "$reports"/report.*
}

if [ -n "$tsan" ]; then
  run_tsan
  say "no ThreadSanitizer report in Numbra's code"
  exit 0
fi

say "dune build @install (build directory $DUNE_BUILD_DIR)"
dune build @install
say "dune test"
dune test
say "the whole suite passed"
