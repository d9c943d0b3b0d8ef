#!/usr/bin/env bash
# The tools' exit statuses have one table, in tools/lib/cli/exit_status.h: each status's
# number and, before the colon of its comment, its name. README.md's table (under
# "### Exit statuses") and every tool page's EXIT STATUS section must give the same
# statuses, in the same order, each with its name at the start of its text.
# Usage: exit_statuses.sh EXIT_STATUS_H README PAGE...
set -uo pipefail

header=$1
readme=$2
shift 2

# "NUMBER|name" lines, the names in lower case.
expected=$(
  sed -nE 's@^[[:space:]]*k[A-Za-z]+ = ([0-9]+),?[[:space:]]*// ([^:]+):.*@\1|\2@p' "$header"
  grep -qE '^// interrupted: .*128 plus' "$header" && echo "128 + N|interrupted"
)
if [ "$(wc -l <<<"$expected")" -lt 7 ]; then
  echo "$header: found only these statuses: $expected" >&2
  exit 1
fi

readme_rows=$(
  sed -n '/^### Exit statuses/,/^#/p' "$readme" |
    sed -nE 's@^\| `([^`]+)` \| ([^:|]+):.*@\1|\2@p' |
    awk -F'|' '{ print $1 "|" tolower($2) }'
)

# The page's EXIT STATUS section: each ".TP" item's ".B" status and the start of its text.
page_rows() {
  awk '/^\.SH / { inside = ($0 == ".SH EXIT STATUS"); next }
       inside && previous == ".TP" && /^\.B / {
         status = substr($0, 4); gsub(/"/, "", status)
         getline; split($0, text, ":"); print status "|" tolower(text[1])
       }
       { previous = $0 }' "$1"
}

status=0
compare() {
  local where=$1 found=$2
  if [ "$found" != "$expected" ]; then
    echo "$where does not give the table of $header:"
    diff <(echo "$expected") <(echo "$found") | sed 's/^/  /'
    status=1
  fi
}
compare "$readme" "$readme_rows"
for page in "$@"; do
  compare "$page" "$(page_rows "$page")"
done
exit $status
