#!/usr/bin/env bash
# Builds the Debian package from the build tree once for the package tests, into FOLDER
# (emptied first), where each test finds the one .deb. Where the package tools are
# missing it builds nothing and passes: each test then skips itself, saying why.
# Usage: package_fixture.sh --cpack CPACK --config CPackConfig.cmake --out FOLDER
set -uo pipefail
source "$(dirname "$0")/../man/tests/testlib.sh"

while [ $# -gt 0 ]; do
  case $1 in
    --cpack) cpack=$2; shift 2 ;;
    --config) config=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument: $1"; exit 1 ;;
  esac
done

rm -rf "$out" "$out.log"
mkdir -p "$out"
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "no package built: $tool is not on PATH"
    exit 0
  fi
done
build_package "$cpack" "$config" "$out" >/dev/null
