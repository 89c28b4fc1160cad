#!/usr/bin/env bash
# Times Creal in four domains, one shared instance against one instance per
# domain.  Needs OCaml 5: with the system's 4.x it says so and stops; with the
# compiler that `make test-ocaml` builds:
#   PATH=~/.cache/numbra/ocaml-5.3.0/bin:$PATH DUNE_BUILD_DIR=_build-ocaml-5.3.0 bench/creal_domains/run.sh [DIGITS]
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(ocamlfind ocamlopt -version 2>/dev/null || ocamlopt -version)
if [ "${version%%.*}" -lt 5 ]; then
  echo "creal_domains: needs OCaml 5 (this is $version), skipped"
  exit 0
fi
dune build ./bench/creal_domains/bench_creal_domains.exe
"${DUNE_BUILD_DIR:-_build}/default/bench/creal_domains/bench_creal_domains.exe" "$@"
