#!/usr/bin/env bash
# Progress on a terminal: each program runs under script(1), so that its
# standard error is a terminal while its standard output goes to a file.
# A long run shows "<program>: <step> (<n> s)" lines there, each erased
# before the next and at the end; a short one shows nothing; standard output
# is the same as without a terminal.
set -euo pipefail
long_run=$(realpath "$1") pidigits=$(realpath "$2") realprobe=$(realpath "$3")
work=$(mktemp -d /tmp/numbra-progress.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "progress test: $*" >&2; exit 1; }

# The terminal's text of a command (script's own header and footer lines
# dropped), with its standard output in $work/out.
on_terminal() {
  script -qfec "$1 > $work/out" "$work/tty" > /dev/null
  grep -av '^Script \(started\|done\)' "$work/tty" | tr -d '\n' || true
}

erase=$'\r\033[K'
tty=$(on_terminal "$long_run")
[ "$(cat "$work/out")" = $'before\nafter' ] || fail "long_run's output: $(cat "$work/out")"
[ -n "$tty" ] || fail "no progress line in a long run"
# Nothing but progress lines, each erased.
rest=$(printf '%s' "$tty" | sed -E "s/long_run: waiting \([0-9]+ s\)${erase//[/\\[}//g")
[ -z "$rest" ] || fail "unexpected text on the terminal: $(printf '%s' "$tty" | cat -v)"

for command in "$pidigits 3000" "$realprobe -p 200" "$realprobe -check -p 200"; do
  tty=$(on_terminal "$command")
  [ -z "$tty" ] || fail "$command, a short run, wrote on the terminal: $(printf '%s' "$tty" | cat -v)"
  $command > "$work/plain"
  cmp -s "$work/out" "$work/plain" || fail "$command writes another output on a terminal"
done
