#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from the end-to-end cases and the example:
# OUT/fuzz_ixconfig and OUT/fuzz_scenario get each folder's configuration and scenario
# file, OUT/fuzz_run and OUT/fuzz_agree both joined by the separator line "%%",
# OUT/fuzz_report each case's standard output; the readers of junctra-scenario get the
# demand files, logs and maps of the example and of the tools' tests (the log and map
# targets after the byte that chooses their options).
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
# junctra-scenario's readers.
mkdir -p "$out/fuzz_demand" "$out/fuzz_log" "$out/fuzz_map"
for demand in "$root"/examples/*/demand.csv "$root"/tools/tests/data/*demand*.csv; do
  cp "$demand" "$out/fuzz_demand/$(basename "$(dirname "$demand")")-$(basename "$demand")"
done
for log in "$root"/examples/*/detectors.csv; do
  { printf '\x00'; head -c 6000 "$log"; } >"$out/fuzz_log/$(basename "$(dirname "$log")")"
done
printf '\x00SignalID,Timestamp,EventCode,EventParam\n1,2026-12-22T07:00:00.1Z,82,2\n1,12/22/2026 7:00:01 PM,1,4\n' \
  >"$out/fuzz_log/forms"
printf '\x01Timestamp,EventCode,EventParam\n1797922800.5,82,2\n' >"$out/fuzz_log/epoch"
for map in "$root"/examples/*/channels.csv; do
  { printf '\x00'; cat "$map"; } >"$out/fuzz_map/$(basename "$(dirname "$map")")"
done
printf '\x03DeviceId,Phase,Parameter,Function\n1,2,2,Advance\n1,2,3,Presence\n2,4,5,Advance\n' \
  >"$out/fuzz_map/configuration"
