# Sourced by the tests that need programs from outside the project.
# `require_tools groff ...` ends the test as skipped (exit 77) when one of them is missing.
# Under CI, where .ci/run installs them, a missing program fails the test instead.
require_tools() {
  local missing=() tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "missing: ${missing[*]} (.ci/run installs what the tests need)" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
}
