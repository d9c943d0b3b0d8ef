#!/usr/bin/env bash
# Checks the Debian package that the package tests' fixture built (package_fixture.sh)
# with lintian: any error (an "E:" line) fails the test; warnings are shown and pass.
# Usage: lintian_test.sh --package-dir FOLDER
set -uo pipefail
source "$(dirname "$0")/../man/tests/testlib.sh"
require_tools lintian dpkg-deb dpkg-shlibdeps

while [ $# -gt 0 ]; do
  case $1 in
    --package-dir) package_dir=$2; shift 2 ;;
    *) echo "unknown argument: $1"; exit 1 ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$(package_in "$package_dir" 2>&1) || { echo "$deb"; exit 1; }

# Lintian's own failure (it could not read the package) is told apart from its findings.
findings=$(lintian --fail-on none "$deb" 2>"$work/lintian.err")
status=$?
echo "$findings"
if [ $status -ne 0 ]; then
  cat "$work/lintian.err"
  echo "lintian could not check the package (status $status)"
  exit 1
fi
if grep -q '^E: ' <<<"$findings"; then
  echo "lintian finds errors in the package"
  exit 1
fi
exit 0
