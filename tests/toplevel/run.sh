#!/usr/bin/env bash
# Feeds session.ml to the ocaml toplevel and checks its answers (the lines
# that start with "- :" or "val ") against expected.txt; or another session
# and its answers: run.sh SESSION EXPECTED.
set -euo pipefail
session=${1:-session.ml}
expected_file=${2:-expected.txt}
output=$(ocaml -noinit -noprompt < "$session" 2>&1)
answers=$(printf '%s\n' "$output" | grep -E '^(- :|val )' | grep -v '^- : unit = ()$' || true)
expected=$(grep -v '^- : unit = ()$' "$expected_file")
if [ "$answers" != "$expected" ]; then
  echo "toplevel answers differ from $expected_file"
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
