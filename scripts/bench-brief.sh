#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly (a minimal time per case), so that one
# that crashes, reports an error or stops measuring is seen: bench-brief.sh [build folder,
# default build/release]. BRV_BENCH_MIN_TIME sets the time per case in seconds (default 0.01).
# A case the machine cannot run (its message begins "skipped: ") is no failure. Prints one line
# per program; fails when any program fails, reports an error or measures nothing.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
min_time=${BRV_BENCH_MIN_TIME:-0.01}
shopt -s nullglob
programs=("$dir"/brv_*_bench)
if ((${#programs[@]} == 0)); then
  echo "bench-brief: no benchmark programs in $dir" >&2
  exit 1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  json="$logs/$name.json"
  started=$SECONDS
  "$program" --benchmark_min_time="$min_time" --benchmark_out="$json" --benchmark_out_format=json \
    >"$logs/$name.out" 2>"$logs/$name.err"
  status=$?
  cases=$(grep -c '"run_name":' "$json" 2>/dev/null)
  errors=$(grep -o '"error_message": "[^"]*"' "$json" 2>/dev/null | grep -v '"error_message": "skipped: ' | sort -u)
  skipped=$(grep -c '"error_message": "skipped: ' "$json" 2>/dev/null)
  line=$(printf '%-24s %4d cases, %3d skipped, %3d s' "$name" "${cases:-0}" "${skipped:-0}" $((SECONDS - started)))
  if ((status != 0)) || [[ -n "$errors" ]] || ((${cases:-0} == 0)); then
    failed=$((failed + 1))
    echo "FAILED $line (exit $status)"
    [[ -n "$errors" ]] && echo "$errors" | sed 's/^/       /'
    tail -n 20 "$logs/$name.err" | sed 's/^/       /'
  else
    passed=$((passed + 1))
    echo "ok     $line"
  fi
done
if ((failed == 0)); then
  echo "bench-brief: all $passed benchmark programs ran"
else
  echo "bench-brief: $failed of $((passed + failed)) benchmark programs failed"
  exit 1
fi
