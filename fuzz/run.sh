#!/usr/bin/env bash
# Runs the fuzz targets side by side for FUZZ_SECONDS each, from the seed corpora
# (made afresh from the cases), the committed inputs under fuzz/corpus/ and what earlier
# runs in FUZZ_DIR found. Logs, the growing corpora and any crash inputs stay in
# FUZZ_DIR. Fails when a target reports a fault.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(cd "${FUZZ_DIR:-build-fuzz}" && pwd)"
seconds="${FUZZ_SECONDS:-60}"
targets=(${FUZZ_TARGETS:-fuzz_ixconfig fuzz_scenario fuzz_run fuzz_agree fuzz_report fuzz_demand fuzz_log fuzz_map})

rm -rf "$dir/seeds"
bash "$root/fuzz/seeds.sh" "$dir/seeds"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target" "$dir/artifacts"
  corpora=("$dir/corpus/$target" "$dir/seeds/$target")
  [ -d "$root/fuzz/corpus/$target" ] && corpora+=("$root/fuzz/corpus/$target")
  "$dir/$target" -max_total_time="$seconds" -timeout=25 -max_len=8192 \
    -dict="$root/fuzz/junctra.dict" -artifact_prefix="$dir/artifacts/$target-" \
    -print_final_stats=1 "${corpora[@]}" >"$dir/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$target.log" | grep -o '[0-9]*$')"
    echo "$target: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    failed=1
    echo "$target: FAULT (log: $dir/$target.log)"
    tail -n 40 "$dir/$target.log"
  fi
done
exit "$failed"
