#!/usr/bin/env bash
# The README's sessions must be true.
#
# A code block right after the line "<!-- session -->" is a shell session run from the
# top of a copy of the source tree that holds the example folders and, as "build", the
# folder of the built programs: each line that starts with "$ " is a command, run with no
# standard input in the folder the previous command left, and the lines after it, up to
# the next command, are exactly what it writes on standard output and standard error.
#
# Usage: readme.sh README EXAMPLES_DIR BUILD_DIR
set -uo pipefail
readme=$1
examples=$(realpath "$2")
build=$(realpath "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One folder per session; in it one file per command, then what it must write.
awk -v root="$work" '
  /^<!-- session -->$/ { pending = 1; next }
  pending && /^```/ { inside = 1; pending = 0; session++; count = 0; next }
  inside && /^```/ { inside = 0; next }
  inside {
    folder = root "/session" session
    if (count == 0) system("mkdir -p \"" folder "\"")
    if (substr($0, 1, 2) == "$ ") {
      count++
      print substr($0, 3) > (folder "/" count ".command")
      printf "" > (folder "/" count ".expected")
    } else if (count > 0) {
      print > (folder "/" count ".expected")
    }
  }
' "$readme"

status=0
sessions=0
for session in "$work"/session*/; do
  [ -d "$session" ] || continue
  sessions=$((sessions + 1))
  root="$work/tree$sessions"
  mkdir -p "$root/examples"
  cp -r "$examples" "$root/examples/"
  ln -s "$build" "$root/build"
  folder=$root
  for ((index = 1; ; ++index)); do
    [ -f "$session$index.command" ] || break
    command=$(cat "$session$index.command")
    written="$work/written"
    (cd "$folder" && bash -c "$command"'; status=$?; pwd >"$0"; exit $status' \
      "$work/cwd" </dev/null >"$written" 2>&1)
    folder=$(cat "$work/cwd")
    if ! cmp -s "$session$index.expected" "$written"; then
      echo "README session $sessions: \$ $command"
      echo "does not write what the README shows:"
      diff -u "$session$index.expected" "$written"
      status=1
    fi
  done
done
if [ $sessions -eq 0 ]; then
  echo "no session found in $readme" >&2
  exit 1
fi
exit $status
