#!/usr/bin/env bash
# Builds the Debian package from the build tree into a temporary folder, checks its name,
# its computed dependencies and its contents, unpacks it into a temporary root with
# dpkg-deb -x, and runs the unpacked junctra on the unpacked example: it must print
# exactly the expected output.
# Usage: deb_test.sh --cpack CPACK --config CPackConfig.cmake --example DIR
#                    --expected STDOUT PATH...
# DIR and every PATH are relative to the package's root; each PATH must be in it.
set -uo pipefail
source "$(dirname "$0")/../man/tests/testlib.sh"
require_tools dpkg-deb dpkg-shlibdeps

while [ $# -gt 0 ]; do
  case $1 in
    --cpack) cpack=$2; shift 2 ;;
    --config) config=$2; shift 2 ;;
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

deb=$(build_package "$cpack" "$config" "$work/out" 2>&1) || fail "$deb"

package=$(dpkg-deb -f "$deb" Package)
[ "$package" = junctra ] || fail "the package is named '$package', not junctra"
# dpkg-shlibdeps found the libraries junctra links: the C++ standard library among them.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libstdc++6* ]] || fail "dependencies not computed: Depends: '$depends'"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
status=0
for path in "$@"; do
  if [ ! -f "$root/$path" ]; then
    echo "not in the package: /$path"
    status=1
  fi
done

run_junctra "$root/usr/bin/junctra" "$root/$example" "$expected" "the unpacked example" || status=1
exit $status
