#!/usr/bin/env bash
# Runs junctra under valgrind's memcheck on the example and on every end-to-end case (the
# cases hold each error path), in a temporary copy of each folder's inputs. Fails on any
# memcheck error, on a definite, indirect or possible leak, or when a case ends with
# another exit status than it expects. Memory still reachable at exit is allowed: the
# event manager lives until the process ends.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
command -v valgrind >/dev/null || { echo "memcheck: valgrind is not installed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for folder in "$root"/examples/*/ "$root"/tests/cases/*/; do
  name="$(basename "$folder")"
  run="$work/$name"
  mkdir -p "$run"
  for input in mainmapl.ixc scenario.txt; do
    [ -e "$folder/$input" ] && cp -r "$folder/$input" "$run/$input"
  done
  expected=0
  [ -f "$folder/status" ] && expected="$(cat "$folder/status")"
  (cd "$run" && valgrind --quiet --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --log-file="$work/$name.log" "$binary" >/dev/null 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne "$expected" ] || [ -s "$work/$name.log" ]; then
    failed=1
    echo "memcheck $name: FAILED (exit $status, expected $expected)"
    cat "$work/$name.log"
  else
    echo "memcheck $name: clean (exit $status)"
  fi
done
exit "$failed"
