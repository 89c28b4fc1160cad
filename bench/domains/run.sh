#!/usr/bin/env bash
# Times four domains adding a shared 4-limb integer against private copies.
# Needs OCaml 5: with the system's 4.x it says so and stops; with the
# compiler that `make test-ocaml` builds:
#   PATH=~/.cache/numbra/ocaml-5.3.0/bin:$PATH DUNE_BUILD_DIR=_build-ocaml-5.3.0 bench/domains/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(ocamlfind ocamlopt -version 2>/dev/null || ocamlopt -version)
if [ "${version%%.*}" -lt 5 ]; then
  echo "domains: needs OCaml 5 (this is $version), skipped"
  exit 0
fi
dune build ./bench/domains/bench_shared_operand.exe
"${DUNE_BUILD_DIR:-_build}/default/bench/domains/bench_shared_operand.exe"
