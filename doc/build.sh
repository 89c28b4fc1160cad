#!/usr/bin/env bash
# Builds the HTML documentation (make doc) into _build/default/_doc/_html and
# leaves there only what a reader of the public modules needs:
# - odoc's output must be free of warnings, except that it finds no
#   documentation of the standard library, which Debian's compiler does not
#   ship (so [Stdlib] types are shown unlinked);
# - the pages of the libraries' internal modules (the wrapped libraries'
#   [Numbra__*] and [Creal__*], whose public modules are documented as
#   [Numbra.Z], [Creal] and so on, and the toplevel's installer) are
#   removed, and no remaining page may link to one of them, nor hold a
#   reference that odoc could not resolve;
# - the table of a variant type sets its constructors' comments apart from
#   their names (odoc's style sheet puts them flush against each other),
#   and the unlinked [Stdlib] of the standard library's types is not shown
#   in the colour of a link.
set -euo pipefail
cd "$(dirname "$0")/.."

# odoc speaks only when it runs: start from no odoc output at all, so that
# every warning is seen.
rm -rf _build/default/_doc
find _build/default -name '*.odoc' -o -name '*.odocl' 2>/dev/null | xargs rm -f
log=$(dune build @doc 2>&1) || { printf '%s\n' "$log" >&2; exit 1; }
# odoc reports a missing Stdlib as a "File ...:" line, a "Warning: Couldn't
# find the following modules:" line and the list of modules, "  Stdlib".
rest=$(printf '%s\n' "$log" | awk '
  /^File .*\.odoc":$/ { file = $0; next }
  /^Warning: Couldn.t find the following modules:$/ { warning = $0; next }
  warning != "" && /^  Stdlib$/ { warning = ""; file = ""; next }
  {
    if (file != "") print file
    if (warning != "") print warning
    file = ""; warning = ""
    if ($0 != "") print
  }
  END { if (file != "") print file; if (warning != "") print warning }')
if [ -n "$rest" ]; then
  printf 'make doc: odoc warned:\n%s\n' "$rest" >&2
  exit 1
fi

html=_build/default/_doc/_html
rm -rf "$html"/numbra/*__* "$html"/numbra/Numbra_top_install

# Local links only: a target, without its anchor, relative to its page.
broken=$(cd "$html" && find . -name '*.html' | while read -r page; do
  grep -o 'href="[^"#:]*' "$page" | sed 's/^href="//' | while read -r target; do
    [ -z "$target" ] || [ -e "$(dirname "$page")/$target" ] || echo "$page -> $target"
  done
done)
if [ -n "$broken" ]; then
  printf 'make doc: links to missing pages:\n%s\n' "$broken" >&2
  exit 1
fi

# A reference that odoc could not resolve is shown as plain text, without
# a warning: only the standard library's may be so.
unresolved=$(grep -o 'xref-unresolved[^<]*<' -r "$html" | grep -v '>Stdlib<$' || true)
if [ -n "$unresolved" ]; then
  printf 'make doc: unresolved references:\n%s\n' "$unresolved" >&2
  exit 1
fi

css="$html/odoc.css"
chmod u+w "$css"
add_rule() { grep -qF "$2" "$css" || printf '\n/* Numbra: %s */\n%s\n' "$1" "$2" >> "$css"; }
add_rule "constructors apart from their comments" 'td.def-doc { padding-left: 2ex; }'
add_rule "the standard library's names, unlinked, as plain code" \
  '.xref-unresolved { color: inherit; } .xref-unresolved:hover { box-shadow: none; }'
echo "HTML in $html/index.html"
