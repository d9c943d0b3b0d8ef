#!/usr/bin/env bash
# The examples in the manual pages must be true.
#
# A block preceded by the comment line
#   .\" example NAME: FILE
# is the file FILE of example NAME. junctra is run in a folder holding the files of each
# example that has a "stdout" block, and must exit with 0, write nothing on standard error,
# and print exactly that block. With --check, junctra-check must pass the files of such an
# example too, without a warning.
#
# A block preceded by the comment line
#   .\" session NAME
# is a shell session in a copy of the folder of example NAME: each line that starts with
# "$ " is a command, run with no standard input, and the lines after it, up to the next
# command, are exactly what it writes on standard output and standard error. The programs
# given are on the PATH under their installed names. An example without a "stdout" block
# must have a session.
#
# Usage: examples.sh --junctra PROGRAM [--check PROGRAM] [--report PROGRAM]
#                    [--scenario PROGRAM] [--compare PROGRAM] PAGE...
set -uo pipefail
source "$(dirname "$0")/testlib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The programs run in other folders, and sessions call them by name.
mkdir "$work/bin"
junctra=
check=
while [ $# -gt 0 ]; do
  case $1 in
    --junctra) junctra=$(realpath "$2"); ln -s "$junctra" "$work/bin/junctra"; shift 2 ;;
    --check) check=$(realpath "$2"); ln -s "$check" "$work/bin/junctra-check"; shift 2 ;;
    --report) ln -s "$(realpath "$2")" "$work/bin/junctra-report"; shift 2 ;;
    --scenario) ln -s "$(realpath "$2")" "$work/bin/junctra-scenario"; shift 2 ;;
    --compare) ln -s "$(realpath "$2")" "$work/bin/junctra-compare"; shift 2 ;;
    *) break ;;
  esac
done

# Roff escapes that examples may use: \& at the start of a line and \- for a minus sign.
# Any other escape would need translating here, so it is refused.
for page in "$@"; do
  awk -v root="$work" -v page="$page" '
    function open_block(path) {
      target = path
      pending = 1
    }
    index($0, ".\\\" example ") == 1 {
      split(substr($0, 13), parts, ": ")
      system("mkdir -p \"" root "/examples/" parts[1] "\"")
      open_block(root "/examples/" parts[1] "/" parts[2])
      next
    }
    index($0, ".\\\" session ") == 1 {
      name = substr($0, 13)
      system("mkdir -p \"" root "/sessions/" name "\"")
      n = split(page, path_parts, "/")
      open_block(root "/sessions/" name "/" path_parts[n] "." (++sessions))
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

# run_command COMMAND FOLDER EXPECTED WHAT: runs COMMAND in FOLDER and returns 0 when it
# writes exactly the file EXPECTED; otherwise says what differs, naming WHAT.
run_command() {
  local command=$1 folder=$2 expected=$3 what=$4
  local written result=0
  written=$(mktemp)
  (cd "$folder" && PATH="$work/bin:$PATH" bash -c "$command" </dev/null >"$written" 2>&1)
  if ! cmp -s "$expected" "$written"; then
    echo "$what: \$ $command"
    echo "does not write what the page shows:"
    diff -u "$expected" "$written"
    result=1
  fi
  rm -f "$written"
  return $result
}

# run_session TRANSCRIPT FOLDER: runs every command of TRANSCRIPT in FOLDER, in order.
run_session() {
  local transcript=$1 folder=$2
  local result=0 count=0 line
  local parts="$work/parts"
  rm -rf "$parts" && mkdir "$parts"
  # One file per command: its command line, then what it must write.
  while IFS= read -r line; do
    if [ "${line:0:2}" = '$ ' ]; then
      count=$((count + 1))
      printf '%s\n' "${line:2}" >"$parts/$count.command"
      : >"$parts/$count.expected"
    elif [ $count -eq 0 ]; then
      echo "$(basename "$transcript"): a session must start with a command: $line"
      return 1
    else
      printf '%s\n' "$line" >>"$parts/$count.expected"
    fi
  done <"$transcript"
  for ((index = 1; index <= count; ++index)); do
    run_command "$(cat "$parts/$index.command")" "$folder" "$parts/$index.expected" \
      "session $(basename "$transcript")" || result=1
  done
  return $result
}

status=0
for example in "$work"/examples/*/; do
  name=$(basename "$example")
  if [ ! -f "$example/stdout" ]; then
    if [ ! -d "$work/sessions/$name" ]; then
      echo "example $name has neither a stdout block nor a session"
      status=1
    fi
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

for sessions in "$work"/sessions/*/; do
  [ -d "$sessions" ] || continue
  name=$(basename "$sessions")
  if [ ! -d "$work/examples/$name" ]; then
    echo "a session runs in example $name, which no page defines"
    status=1
    continue
  fi
  for transcript in "$sessions"*; do
    # Each session gets its own copy: what one writes cannot change another.
    folder="$work/run/$(basename "$transcript")"
    mkdir -p "$folder"
    cp -r "$work/examples/$name/." "$folder"
    run_session "$transcript" "$folder" || status=1
  done
done
exit $status
