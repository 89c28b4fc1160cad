#!/usr/bin/env bash
# check_headers.sh OCAML_WHERE CXX...: compiles each header of primitives/
# alone (as C++17, as the primitives are) and fails on any error or warning.
set -u
where=$1
shift
failed=0
for header in ../../primitives/*.h; do
  if ! printf '#include "%s"\n' "$header" | "$@" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I "$where" -x c++ -; then
    echo "$header does not compile by itself" >&2
    failed=1
  fi
done
exit $failed
