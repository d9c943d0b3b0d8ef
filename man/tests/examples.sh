#!/usr/bin/env bash
# The examples in the manual pages must be true. A block preceded by the comment line
#   .\" example NAME: FILE
# is the file FILE of example NAME; junctra is run in a folder holding the files of each
# example, and must exit with 0, write nothing on standard error, and print exactly the
# example's "stdout" block. With --check, junctra-check must pass the files too, without
# a warning.
# Usage: examples.sh --junctra PROGRAM [--check PROGRAM] PAGE...
set -uo pipefail
source "$(dirname "$0")/testlib.sh"

junctra=
check=
while [ $# -gt 0 ]; do
  case $1 in
    --junctra) junctra=$2; shift 2 ;;
    --check) check=$2; shift 2 ;;
    *) break ;;
  esac
done

# The programs run in other folders.
junctra=$(realpath "$junctra")
[ -n "$check" ] && check=$(realpath "$check")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Roff escapes that examples may use: \& at the start of a line and \- for a minus sign.
# Any other escape would need translating here, so it is refused.
for page in "$@"; do
  awk -v root="$work/examples" -v page="$page" '
    index($0, ".\\\" example ") == 1 {
      spec = substr($0, 13)
      split(spec, parts, ": ")
      system("mkdir -p \"" root "/" parts[1] "\"")
      target = root "/" parts[1] "/" parts[2]
      pending = 1
      next
    }
    pending && /^\.EX/ { inside = 1; pending = 0; printf "" > target; next }
    inside && /^\.EE/ { inside = 0; close(target); next }
    inside && /^[.'\'']/ { next }
    inside {
      line = $0
      sub(/^\\&/, "", line)
      gsub(/\\-/, "-", line)
      if (index(line, "\\")) {
        print page ": unsupported escape in an example: " $0 > "/dev/stderr"
        failed = 1
      }
      print line > target
    }
    END { exit failed }
  ' "$page" || exit 1
done

if [ ! -d "$work/examples" ]; then
  echo "no examples found in: $*" >&2
  exit 1
fi

status=0
for example in "$work"/examples/*/; do
  name=$(basename "$example")
  if [ ! -f "$example/stdout" ]; then
    echo "example $name has no stdout block"
    status=1
    continue
  fi
  mv "$example/stdout" "$work/$name.expected"
  run_junctra "$junctra" "$example" "$work/$name.expected" "example $name" || status=1
  if [ -n "$check" ]; then
    if ! findings=$(cd "$example" && "$check" 2>&1); then
      echo "example $name: junctra-check does not pass it:"
      echo "$findings"
      status=1
    fi
  fi
done
exit $status
