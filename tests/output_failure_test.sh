#!/usr/bin/env bash
# A run whose lines cannot be written must not end as a success: junctra writes one line
# on standard error and exits with 3. /dev/full refuses every write.
set -u
junctra=$1
example=$2
[ -w /dev/full ] || { echo "no /dev/full on this machine"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$example"/mainmapl.ixc "$example"/scenario.txt "$work"/
cd "$work" || exit 1
"$junctra" >/dev/full 2>stderr.out
status=$?
expected='Cannot Write Simulation Output'
if [ "$status" -ne 3 ] || [ "$(cat stderr.out)" != "$expected" ]; then
  echo "expected status 3 and '$expected', got status $status and: $(cat stderr.out)"
  exit 1
fi
# A closed standard output is refused the same way.
"$junctra" >&- 2>stderr.out
status=$?
if [ "$status" -ne 3 ] || [ "$(cat stderr.out)" != "$expected" ]; then
  echo "closed output: expected status 3 and '$expected', got status $status and: $(cat stderr.out)"
  exit 1
fi
echo "1 passed, 0 failed"
