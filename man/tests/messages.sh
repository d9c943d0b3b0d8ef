#!/usr/bin/env bash
# junctra(1) must list every message junctra can write. The messages are taken from the
# program's own sources: the text of every message key, and every string literal in a
# statement that writes to standard output or standard error, split where printf
# conversions stand. Each piece must appear in the formatted page.
# Usage: messages.sh CODE_DIR PAGE
set -uo pipefail
source "$(dirname "$0")/testlib.sh"
require_tools groff

code_dir=$1
page=$2

# One line per page, however long: no piece of text is broken or hyphenated.
rendered=$(groff -man -Tutf8 -P-cbou -rLL=10000n "$page" | tr '\t\n' '  ' | tr -s ' ')

# Preprocessor lines and line comments go first; then one line per statement.
statements=$(cat "$code_dir"/*.h "$code_dir"/*.cpp |
  grep -v '^[[:space:]]*#' |
  sed -E 's@(^|[[:space:]])//.*$@\1@' |
  tr '\n' ' ' | tr ';' '\n' |
  grep -E 'std::(cout|cerr|clog)|printf|puts|DrawString|ErrorMessageKey')
literals=$(grep -oE '"([^"\\]|\\.)*"' <<<"$statements")
if [ -z "$literals" ]; then
  echo "found no messages in $code_dir: the way messages are written has changed" >&2
  exit 1
fi

status=0
while IFS= read -r literal; do
  text=${literal:1:${#literal}-2}
  text=$(sed -E 's/\\[tnr]/ /g; s/\\(["\\])/\1/g; s/%[-+ #0-9.*]*[a-zA-Z]/\n/g' <<<"$text")
  while IFS= read -r piece; do
    piece=$(sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//' <<<"$piece")
    [ -z "$piece" ] && continue
    if ! grep -qF -- "$piece" <<<"$rendered"; then
      echo "$(basename "$page") does not list: $piece"
      status=1
    fi
  done <<<"$text"
done <<<"$literals"
exit $status
