#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from the end-to-end cases and the example:
# OUT/fuzz_ixconfig and OUT/fuzz_scenario get each folder's configuration and scenario
# file, OUT/fuzz_run and OUT/fuzz_agree both joined by the separator line "%%",
# OUT/fuzz_report each case's standard output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
mkdir -p "$out/fuzz_ixconfig" "$out/fuzz_scenario" "$out/fuzz_run" "$out/fuzz_report"
for folder in "$root"/tests/cases/*/ "$root"/examples/*/; do
  name="$(basename "$folder")"
  configuration="$folder/mainmapl.ixc"
  scenario="$folder/scenario.txt"
  [ -s "$folder/stdout" ] && cp "$folder/stdout" "$out/fuzz_report/$name"
  [ -f "$configuration" ] && cp "$configuration" "$out/fuzz_ixconfig/$name"
  [ -f "$scenario" ] && cp "$scenario" "$out/fuzz_scenario/$name"
  if [ -f "$configuration" ]; then
    {
      cat "$configuration"
      if [ -f "$scenario" ]; then
        printf '\n%%%%\n'
        cat "$scenario"
      fi
    } >"$out/fuzz_run/$name"
  fi
done
# junctra-check against junctra takes the same inputs as the whole run.
mkdir -p "$out/fuzz_agree"
cp "$out/fuzz_run/"* "$out/fuzz_agree/"
