#!/usr/bin/env bash
# Writes tests/creal/realprobe_{1000,3000,10000}.txt: realprobe's display at
# 1000, 3000 and 10000 digits as built from a reference commit (by default
# the one named in tests/creal/realprobe_reference), which the tests compare
# with the current realprobe byte for byte.  The reference is the last
# commit before a change meant to compute the same numbers faster.
#
# Usage: tests/creal/realprobe_fixtures.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/../.."
commit=$(git rev-parse "${1:-$(cat tests/creal/realprobe_reference)}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive "$commit" | tar -x -C "$work"
(cd "$work" && dune build --root . ./programs/realprobe.exe 2>&1 | grep -v '^Entering\|^Leaving' || true)
for digits in 1000 3000 10000; do
  "$work/_build/default/programs/realprobe.exe" -p "$digits" > "tests/creal/realprobe_$digits.txt"
done
echo "$commit" > tests/creal/realprobe_reference
echo "realprobe fixtures written from $commit"
