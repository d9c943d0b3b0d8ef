#!/usr/bin/env bash
# Checks the Debian package that the package tests' fixture built (package_fixture.sh):
# its name, its computed dependencies against the libraries its programs need and its
# contents; unpacks it into a temporary root with dpkg-deb -x, and runs the unpacked
# junctra on the unpacked example: it must print exactly the expected output.
# Usage: deb_test.sh [--static-runtime ON|OFF] --package-dir FOLDER
#                    --example DIR --expected STDOUT PATH...
# DIR and every PATH are relative to the package's root; each PATH must be in it.
set -uo pipefail
source "$(dirname "$0")/../man/tests/testlib.sh"
require_tools dpkg-deb dpkg-shlibdeps readelf

static_runtime=OFF
while [ $# -gt 0 ]; do
  case $1 in
    --static-runtime) static_runtime=$2; shift 2 ;;
    --package-dir) package_dir=$2; shift 2 ;;
    --example) example=$2; shift 2 ;;
    --expected) expected=$2; shift 2 ;;
    *) break ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$*"
  exit 1
}

deb=$(package_in "$package_dir" 2>&1) || fail "$deb"

package=$(dpkg-deb -f "$deb" Package)
[ "$package" = junctra ] || fail "the package is named '$package', not junctra"
depends=$(dpkg-deb -f "$deb" Depends)
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
status=0

# The computed dependencies name the package of every shared library that a packaged
# program needs, and nothing else: junctra carries its C++ runtime and needs only the C
# library, the tools need the shared C++ runtime as well.
declare -A needed=()
multiarch=$(gcc -print-multiarch 2>/dev/null || dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in "$root"/usr/bin/*; do
  for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no installed package holds $soname, needed by $program"
    needed[$owner]=1
  done
done
listed=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | sort -u)
[ "$listed" = "$(printf '%s\n' "${!needed[@]}" | sort -u)" ] ||
  fail "Depends: '$depends' does not match the libraries the programs need: ${!needed[*]}"
if [ "$static_runtime" = ON ] && readelf -d "$root/usr/bin/junctra" | grep -q 'NEEDED.*libstdc++'; then
  fail "junctra needs the shared C++ runtime, which it should carry"
fi
for path in "$@"; do
  if [ ! -f "$root/$path" ]; then
    echo "not in the package: /$path"
    status=1
  fi
done

run_junctra "$root/usr/bin/junctra" "$root/$example" "$expected" "the unpacked example" || status=1
exit $status
