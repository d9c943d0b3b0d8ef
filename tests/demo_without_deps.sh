#!/usr/bin/env bash
# `make demo` needs nothing but a C++ compiler, CMake and make: with every library of the
# tools and the tests hidden from CMake, a fresh build tree must configure, build junctra
# alone and print the example run.
# Usage: demo_without_deps.sh SOURCE_DIR BUILD_DIR EXPECTED_STDOUT
set -uo pipefail
source=$1
build=$2
expected=$3

rm -rf "$build"
# This runs under ctest, perhaps under make: the inner make must not join an outer one.
unset MAKEFLAGS MFLAGS MAKELEVEL
hidden=
for package in GTest PNG CLI11 nlohmann_json CSV OpenSSL; do
  hidden+=" -DCMAKE_DISABLE_FIND_PACKAGE_$package=ON"
done
if ! make -s -C "$source" demo BUILD_DIR="$build" CMAKE_FLAGS="$hidden" >"$build.log" 2>&1; then
  cat "$build.log"
  echo "make demo failed with the libraries hidden"
  exit 1
fi
status=0
for part in "the companion tools" "the test suite"; do
  grep -q "Not building $part" "$build.log" || { echo "$part were configured"; status=1; }
done
built=$(find "$build" -maxdepth 1 -type f -perm -u+x -printf '%f\n')
[ "$built" = junctra ] || { echo "make demo built more than junctra: $built"; status=1; }
if ! diff -u "$expected" <(tail -n "$(wc -l <"$expected")" "$build.log"); then
  echo "make demo does not end with the example run"
  status=1
fi
[ $status -eq 0 ] && rm -rf "$build" "$build.log"
exit $status
