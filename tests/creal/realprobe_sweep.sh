#!/bin/sh
# realprobe's checks at every precision from 0 to 2000 (or $1 to $2), four
# runs at a time, on a copy of the program (so that a rebuild meanwhile does
# not disturb them); prints the precisions that fail and ends with status 1
# if any does.
set -e
first=${1:-0}
last=${2:-2000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "${REALPROBE:-_build/default/programs/realprobe.exe}" "$dir/realprobe"
failed=$(seq "$first" "$last" | xargs -P 4 -I{} sh -c "'$dir/realprobe' -check -p {} >/dev/null 2>&1 || echo {}")
if [ -n "$failed" ]; then
  echo "realprobe -check failed at precision(s):" $failed
  exit 1
fi
echo "realprobe -check passed at every precision from $first to $last"
