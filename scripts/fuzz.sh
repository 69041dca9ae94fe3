#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for a bounded time over its seed corpus in fuzz/corpus/<name>/. Fails on any finding; the
# crashing input is left in build/fuzz/findings/ to be added to the corpus as a regression case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${BRV_FUZZ_SECONDS:-60}
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRV_SANITIZE=ON -DBRV_FUZZ=ON -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCH=OFF
findings="$root/build/fuzz/findings"
mkdir -p "$findings"
status=0
for program in "$root"/build/fuzz/fuzz/brv_fuzz_*; do
  [[ -x "$program" ]] || continue
  name=${program##*/brv_fuzz_}
  work="$root/build/fuzz/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [[ -d "$root/fuzz/corpus/$name" ]] && seeds=("$root/fuzz/corpus/$name")
  echo "== fuzzing $name for ${seconds}s"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
       -print_final_stats=1 -artifact_prefix="$findings/$name-" "$work" "${seeds[@]}" \
       > "$root/build/fuzz/$name.log" 2>&1; then
    echo "finding in $name:"; tail -n 60 "$root/build/fuzz/$name.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done ' "$root/build/fuzz/$name.log" | tail -n 2 || true
  fi
done
exit $status
