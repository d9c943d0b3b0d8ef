#!/usr/bin/env bash
# Formats every manual page given, with all of groff's warnings on, and fails on any
# warning: a page that formats with warnings reads wrongly in man.
# Usage: render.sh PAGE...
set -uo pipefail
source "$(dirname "$0")/testlib.sh"
require_tools groff

status=0
for page in "$@"; do
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$warnings" ]; then
    echo "$page does not format cleanly:"
    echo "$warnings"
    status=1
  fi
done
exit $status
