#!/usr/bin/env bash
# Validates the built VST3 bundle with pluginval (an independent validator that loads it as a host
# does) at its strictest level, editor tests included, under an X server of its own: once in its
# default order and once per seed of a fixed list in a shuffled order (order-dependent faults show
# there; the seed also picks the values the tests set, so the default order takes the first one), at every sample rate and block size below. Passes only when every run passes; each run's
# log lands in $BRV_PLUGINVAL_LOGS (default <build>/pluginval).
#
# Usage: tests/hosts/real/pluginval.sh [build folder, default build/release]
# Runs go side by side, $BRV_JOBS at a time (default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bundle=$build/vst3/Brenvatica.vst3
validator=${BRV_PLUGINVAL:-$root/../shared/tools/pluginval/pluginval}
for file in "$bundle/Contents/x86_64-linux/Brenvatica.so" "$validator"; do
  [[ -e "$file" ]] || { echo "FAIL: $file is missing" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is missing: run scripts/install-deps.sh" >&2; exit 1; }

seeds=(0x523e5db 0x1 0x2a 0x5eed 0xbeef 0xc0ffee 0x7f3c91 0x1234567 0x9e3779b9)
common=(--strictness-level 10 --sample-rates 44100,48000,96000,192000 --block-sizes 1,32,64,256,1024,8192
        --timeout-ms 300000)
logs=${BRV_PLUGINVAL_LOGS:-$build/pluginval}
rm -rf "$logs"
mkdir -p "$logs"
scratch=$(mktemp -d)
server=
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# One server for every run; it writes its display number once it accepts connections.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.1
done
[[ -s "$scratch/display" ]] || { cat "$scratch/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/display")

# run <name> [pluginval options...]: one validation with a home of its own (pluginval keeps its
# settings there), its log in $logs/<name>.log and its exit code in $logs/<name>.rc.
run() {
  local name=$1 rc=0
  shift
  mkdir -p "$scratch/$name"
  HOME=$scratch/$name XDG_CONFIG_HOME=$scratch/$name "$validator" "${common[@]}" "$@" --validate "$bundle" \
    >"$logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$name.rc"
}

start=$SECONDS
jobs=${BRV_JOBS:-4}
names=(default)
run default --random-seed "${seeds[0]}" &
for seed in "${seeds[@]}"; do
  while (($(jobs -rp | grep -cv "^$server\$") >= jobs)); do
    wait -n || true
  done
  names+=("seed-$seed")
  run "seed-$seed" --randomise --random-seed "$seed" &
done
for pid in $(jobs -rp); do
  [[ $pid == "$server" ]] || wait "$pid" || true
done

failed=0
for name in "${names[@]}"; do
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo missing)
  failures=$(grep -c '!!! Test .* failed' "$logs/$name.log" 2>/dev/null || true)
  summary=$(grep -o 'SUCCESS\|FAILED' "$logs/$name.log" | tail -n 1 || true)
  echo "pluginval $name: exit code $rc, ${failures:-0} failed checks${summary:+, $summary}"
  if [[ $rc != 0 || ${failures:-0} != 0 ]]; then
    grep '!!! Test .* failed\|\*\*\* FAILED' "$logs/$name.log" | head -n 40 >&2 || tail -n 20 "$logs/$name.log" >&2
    failed=1
  fi
done
echo "pluginval: ${#names[@]} runs in $((SECONDS - start)) s; logs in $logs"
if [[ $failed -ne 0 ]]; then
  echo "FAIL: pluginval found faults" >&2
  exit 1
fi
echo "PASS: pluginval at strictness 10, default order and ${#seeds[@]} shuffled orders"
