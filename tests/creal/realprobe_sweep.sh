#!/bin/sh
# realprobe's checks at every precision from 0 to 2000 (or $1 to $2), four
# runs at a time; prints the precisions that fail and ends with status 1 if
# any does.
probe=${REALPROBE:-_build/default/programs/realprobe.exe}
first=${1:-0}
last=${2:-2000}
failed=$(seq "$first" "$last" | xargs -P 4 -I{} sh -c \
  "'$probe' -check -p {} >/dev/null || echo {}")
if [ -n "$failed" ]; then
  echo "realprobe -check failed at precision(s):" $failed
  exit 1
fi
echo "realprobe -check passed at every precision from $first to $last"
