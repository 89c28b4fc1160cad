#!/usr/bin/env bash
# Feeds session.ml to the ocaml toplevel and checks its answers (the lines
# that start with "- :" or "val ") against expected.txt.
set -euo pipefail
output=$(ocaml -noinit -noprompt < session.ml 2>&1)
answers=$(printf '%s\n' "$output" | grep -E '^(- :|val )' | grep -v '^- : unit = ()$' || true)
expected=$(grep -v '^- : unit = ()$' expected.txt)
if [ "$answers" != "$expected" ]; then
  echo "toplevel answers differ from expected.txt"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$answers") || true
  echo "--- full toplevel output:"
  printf '%s\n' "$output"
  exit 1
fi
if printf '%s\n' "$output" | grep -q -e '<abstr>' -e 'could not install' -e 'Error'; then
  echo "unexpected text in the toplevel output:"
  printf '%s\n' "$output"
  exit 1
fi
