#!/usr/bin/env bash
# Prints, after a ctest run, one line for each test that was skipped and said why: the
# reason given to GTEST_SKIP(), or a shell test's "skipped: ..." line.
# Usage: skip_reasons.sh BUILD_DIR
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; next }
  after_skip { print "skipped: " name ": " $0; after_skip = 0; next }
  /: Skipped$/ { after_skip = 1; next }
  /^skipped: / { print "skipped: " name ": " substr($0, 10) }
' "$log"
