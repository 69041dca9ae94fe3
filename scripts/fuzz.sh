#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for a bounded time over its seed corpus in fuzz/corpus/<name>/. The targets run side by side,
# as many at a time as there are processors (BRV_FUZZ_JOBS, else BRV_JOBS, sets another number) and
# gigabytes of free memory; each writes its own log, build/fuzz/logs/<name>.log. Fails on any
# finding, naming every target that found one; the crashing input is left in build/fuzz/findings/
# to be added to the corpus as a regression case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${BRV_FUZZ_SECONDS:-60}
rss_mb=2048
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRV_SANITIZE=ON -DBRV_FUZZ=ON -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCH=OFF
findings="$root/build/fuzz/findings"
logs="$root/build/fuzz/logs"
mkdir -p "$findings" "$logs"

jobs=${BRV_FUZZ_JOBS:-${BRV_JOBS:-$(nproc)}}
available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
# A target rarely comes near its limit: a gigabyte each keeps the machine out of memory.
(( available_mb / 1024 < jobs )) && jobs=$(( available_mb / 1024 ))
(( jobs < 1 )) && jobs=1

# fuzz_one <program>: one target for its time; its status file says whether it found anything.
fuzz_one() {
  local program=$1 name=${1##*/brv_fuzz_}
  local work="$root/build/fuzz/corpus/$name" seeds=()
  mkdir -p "$work"
  [[ -d "$root/fuzz/corpus/$name" ]] && seeds=("$root/fuzz/corpus/$name")
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss_mb" -malloc_limit_mb=512 \
       -print_final_stats=1 -artifact_prefix="$findings/$name-" "$work" "${seeds[@]}" > "$logs/$name.log" 2>&1; then
    echo ok > "$logs/$name.status"
  else
    echo finding > "$logs/$name.status"
  fi
}

programs=()
for program in "$root"/build/fuzz/fuzz/brv_fuzz_*; do
  [[ -x "$program" ]] && programs+=("$program")
done
rm -f "$logs"/*.status
echo "== fuzzing ${#programs[@]} targets for ${seconds}s each, $jobs at a time"
started=$SECONDS
running=0
for program in "${programs[@]}"; do
  if (( running >= jobs )); then
    wait -n || true
    running=$(( running - 1 ))
  fi
  fuzz_one "$program" &
  running=$(( running + 1 ))
done
wait || true

status=0
for program in "${programs[@]}"; do
  name=${program##*/brv_fuzz_}
  if [[ "$(cat "$logs/$name.status" 2>/dev/null)" != ok ]]; then
    echo "== finding in $name ($logs/$name.log):"; tail -n 60 "$logs/$name.log"
    status=1
  else
    echo "== $name: $(grep -E 'stat::number_of_executed_units' "$logs/$name.log" | tail -n 1 || true)"
  fi
done
echo "== fuzzing took $(( SECONDS - started ))s"
exit $status
