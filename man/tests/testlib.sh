# Shell helpers of the manual-page and package tests, sourced by them.

# require_tools PROGRAM...: ends the test as skipped (exit 77, which ctest shows as
# skipped), saying why, when one of the programs is missing.
require_tools() {
  local missing=() tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "skipped: not on PATH: ${missing[*]} (scripts/install-deps installs what the tests need)"
  exit 77
}

# run_junctra PROGRAM FOLDER EXPECTED_STDOUT WHAT: runs PROGRAM in FOLDER and returns 0
# when it exits with 0, writes nothing on standard error and prints exactly the file
# EXPECTED_STDOUT; otherwise says what differs, naming WHAT, and returns 1.
run_junctra() {
  local program=$1 folder=$2 expected=$3 what=$4
  local output status result=0
  output=$(mktemp -d)
  (cd "$folder" && "$program" >"$output/stdout" 2>"$output/stderr")
  status=$?
  if [ $status -ne 0 ] || [ -s "$output/stderr" ]; then
    echo "$what: junctra exited with $status:"
    cat "$output/stderr"
    result=1
  fi
  if ! diff -u "$expected" "$output/stdout"; then
    echo "$what: junctra does not print the expected output"
    result=1
  fi
  rm -rf "$output"
  return $result
}

# build_package CPACK CONFIG FOLDER: builds the Debian package from the build tree whose
# CPackConfig.cmake is CONFIG into FOLDER and prints the path of the one .deb; on failure
# says why, with cpack's log, and returns 1.
build_package() {
  local cpack=$1 config=$2 folder=$3
  if ! "$cpack" --config "$config" -G DEB -B "$folder" >"$folder.log" 2>&1; then
    cat "$folder.log" >&2
    echo "cpack could not build the package" >&2
    return 1
  fi
  package_in "$folder"
}

# package_in FOLDER: prints the path of the one .deb in FOLDER, where the package tests'
# fixture built it; says what it found instead and returns 1.
package_in() {
  local debs=("$1"/*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected one .deb in $1, found: ${debs[*]}" >&2
    return 1
  fi
  echo "${debs[0]}"
}
