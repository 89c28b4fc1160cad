#!/usr/bin/env bash
# Installs the already-built project with `dune install` into a temporary
# prefix, then, from a directory outside the repository, compiles user.ml
# against the installed copy with ocamlfind, natively and as bytecode, runs
# both, runs the installed programs and loads numbra.top into the toplevel.
#
# Then runs the blocks of the README's section "Installing" against the
# same prefix, with nothing in the environment but what they set
# themselves (ocamlfind, a dune project, the toplevel), and checks that
# dune and the toplevel fail as the section says without OCAMLPATH and
# CAML_LD_LIBRARY_PATH.
#
# Run by `dune test` (the rule in ./dune), or by hand after
# `dune build @install tests/readme/extract_tour.exe`:
#   bash tests/install/run.sh _build/default/tests/readme/extract_tour.exe README.md
set -euo pipefail

extract=$(realpath "$1")
readme=$(realpath "$2")

here=$(cd "$(dirname "$0")" && pwd)
# Inside a dune action DUNE_SOURCEROOT is the repository; by hand, two levels up.
root=${DUNE_SOURCEROOT:-$(cd "$here/../.." && pwd)}

prefix=$(mktemp -d /tmp/numbra-prefix.XXXXXX)
work=$(mktemp -d /tmp/numbra-user.XXXXXX)
trap 'rm -rf "$prefix" "$work"' EXIT

fail() { echo "install test: $*" >&2; exit 1; }

# The nested dune only copies the files that the outer build staged; it must
# not take itself for a part of that build.
if ! log=$(env -u INSIDE_DUNE dune install --root "$root" --prefix "$prefix" numbra 2>&1); then
  printf '%s\n' "$log" >&2
  fail "dune install failed"
fi

for f in lib/numbra/META lib/numbra/numbra.cmxa lib/numbra/numbra.cma \
         lib/numbra/creal/creal.cmxa lib/numbra/top/numbra_top.cma \
         lib/stublibs/dllcalx_stubs.so bin/numprobe bin/realprobe; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done

# Only the installed copy is visible from here: no in-build staging area, no
# shared stub directory but the installed one.  Bytecode programs find the
# stub library through CAML_LD_LIBRARY_PATH, as they do for any prefix that
# is not listed in the compiler's ld.conf.
export OCAMLPATH="$prefix/lib"
export CAML_LD_LIBRARY_PATH="$prefix/lib/stublibs"
unset OCAMLFIND_IGNORE_DUPS_IN
[ "$(ocamlfind query numbra)" = "$prefix/lib/numbra" ] \
  || fail "ocamlfind finds numbra at $(ocamlfind query numbra), not in the prefix"

cp "$here/user.ml" "$work/"
cd "$work"
ocamlfind ocamlopt -package numbra.creal -linkpkg user.ml -o user.exe
ocamlfind ocamlc -package numbra.creal -linkpkg user.ml -o user.bc
for program in ./user.exe ./user.bc; do
  if ! diff "$here/user.expected" <("$program"); then
    fail "$program printed something else than user.expected"
  fi
done

# The installed programs: numprobe is silent when its checks hold.
numprobe_out=$("$prefix/bin/numprobe" 2>&1) || fail "numprobe failed: $numprobe_out"
[ -z "$numprobe_out" ] || fail "numprobe printed: $numprobe_out"
"$prefix/bin/realprobe" -check > realprobe.out || fail "realprobe -check failed"

# The toplevel with the installed printers.
answer=$(printf '#use "topfind";;\n#require "numbra.top";;\nNumbra.Z.from_int 42;;\n' \
         | ocaml -noinit -noprompt 2>&1 | grep '^- : Numbra' || true)
[ "$answer" = "- : Numbra.Z.t = 42" ] || fail "toplevel answered '$answer'"

# The README's section "Installing": its program, its commands (in a shell
# that knows only the prefix) and what they print, and its toplevel session.
section="## Installing"
mkdir readme && cd readme
"$extract" code "$readme" "$section" > fac.ml
"$extract" sh "$readme" "$section" > commands.sh
"$extract" output "$readme" "$section" > expected.txt
# A dune run by the commands is the user's own, with its own build
# directory: it must not take itself for a part of this build either.
user_dune=(env -u INSIDE_DUNE -u DUNE_BUILD_DIR)
if ! "${user_dune[@]}" -u OCAMLPATH -u CAML_LD_LIBRARY_PATH prefix="$prefix" bash -e commands.sh > output.txt 2>&1; then
  cat output.txt >&2
  fail "the README's commands failed"
fi
diff expected.txt output.txt || fail "the README's commands printed something else than it says"
"$extract" toplevel "$readme" "$section" > session.txt
sed -n 's/^# //p' session.txt > session.ml
grep '^- : ' session.txt > answers.expected
ocaml -noinit -noprompt < session.ml 2>&1 | grep '^- : ' | grep -v '^- : unit = ()$' > answers.txt || true
diff answers.expected answers.txt || fail "the README's toplevel session answered otherwise"

# What the section says happens without the two variables.
mkdir ../without && cd ../without
cp "$here/user.ml" .
echo '(lang dune 2.9)' > dune-project
echo '(executable (name user) (modes native byte) (libraries numbra.creal))' > dune
expect_failure() {
  local what=$1 text=$2
  shift 2
  if out=$("$@" 2>&1); then fail "$what succeeded"; fi
  printf '%s\n' "$out" | grep -qF "$text" || fail "$what failed otherwise: $out"
}
expect_failure "dune without OCAMLPATH" 'Library "numbra.creal" not found' \
  "${user_dune[@]}" -u OCAMLPATH -u CAML_LD_LIBRARY_PATH dune build ./user.bc
# Dune 2 checks the stub library when it links; dune 3 links without it.
if [ "$(dune --version | cut -d. -f1)" = 2 ]; then
  expect_failure "dune's bytecode link without CAML_LD_LIBRARY_PATH" 'dllcalx_stubs.so: No such file' \
    "${user_dune[@]}" -u CAML_LD_LIBRARY_PATH dune build ./user.bc
fi
printf '#use "topfind";;\n#require "numbra.top";;\n' > require.ml
expect_failure "the toplevel without CAML_LD_LIBRARY_PATH" 'Cannot load required shared library dllcalx_stubs' \
  sh -c 'env -u CAML_LD_LIBRARY_PATH ocaml -noinit -noprompt require.ml'
