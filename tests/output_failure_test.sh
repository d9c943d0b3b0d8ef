#!/usr/bin/env bash
# A run whose lines cannot be written must not end as a success, nor go on unseen: junctra
# stops at the first write that fails, writes one line on standard error and exits with 3.
# /dev/full refuses every write, as a full disk does; it is a character device that is
# not a terminal, so junctra gathers its output into blocks there, as for a file: the
# failure shows at the first block, or at the end of a run shorter than one, and the
# message is the same. A closed standard output refuses every write too. A reader that
# goes away ends junctra through SIGPIPE, as it ends every filter.
set -u
junctra=$1
example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0
expected='Cannot Write Simulation Output'

# check NAME STATUS: the last run ended with STATUS and wrote just the message.
check() {
  local status=$2
  if [ "$status" -ne 3 ] || [ "$(cat "$work"/stderr.out)" != "$expected" ]; then
    echo "$1: expected status 3 and '$expected' alone, got status $status and:"
    cat "$work"/stderr.out
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

mkdir "$work"/example "$work"/stuck "$work"/long
cp "$example"/mainmapl.ixc "$example"/scenario.txt "$work"/example/
# Phase times of zero with a detection pending: a run that goes on after its first line
# is lost reaches the stop for a clock that never advances, and says so instead; with its
# lines held, the held lines are refused before that stop is reported, and the refusal is
# what it reports.
printf '1\na\n1\np\n0 5\ngreen\n' >"$work"/stuck/mainmapl.ixc
echo '5 a' >"$work"/stuck/scenario.txt
# Far more lines than a pipe holds, and many blocks.
cp "$example"/mainmapl.ixc "$work"/long/
awk 'BEGIN { for (i = 0; i < 100000; ++i) print i, (i % 2 ? "Main Street" : "Side Street") }' \
  >"$work"/long/scenario.txt

if [ -w /dev/full ]; then
  for dir in example stuck long; do
    (cd "$work/$dir" && "$junctra" >/dev/full 2>../stderr.out)
    check "/dev/full, $dir" $?
  done
else
  echo "no /dev/full on this machine: skipping its cases"
fi

for dir in example stuck; do
  (cd "$work/$dir" && "$junctra" >&- 2>../stderr.out)
  check "closed output, $dir" $?
done

# SIGPIPE keeps its default action: the first write after the reader has gone ends the run.
first=$(cd "$work"/long && "$junctra" 2>../stderr.out | head -1; echo "${PIPESTATUS[0]}" >../status)
if [ "$first" != "   0 : Main green" ] || [ "$(cat "$work"/status)" -ne 141 ] ||
  [ -s "$work"/stderr.out ]; then
  echo "junctra | head -1: expected the first line, status 141 (SIGPIPE) and no message, got"
  echo "'$first', status $(cat "$work"/status) and: $(cat "$work"/stderr.out)"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
