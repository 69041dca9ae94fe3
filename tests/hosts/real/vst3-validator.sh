#!/usr/bin/env bash
# Validates the built VST3 bundle with the VST3 SDK's own conformance checker, its standard suite
# and then its extensive one (-e): what a component of the interface version the factory declares
# must offer. Passes only when both runs pass every test; their logs land in
# $BRV_VST3_VALIDATOR_LOGS (default <build>/vst3-validator).
#
# Usage: tests/hosts/real/vst3-validator.sh [build folder, default build/release]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bundle=$build/vst3/Brenvatica.vst3
validator=${BRV_VST3_VALIDATOR:-$root/../shared/tools/vst3-validator/validator}
for file in "$bundle/Contents/x86_64-linux/Brenvatica.so" "$validator"; do
  [[ -e "$file" ]] || { echo "FAIL: $file is missing" >&2; exit 1; }
done
logs=${BRV_VST3_VALIDATOR_LOGS:-$build/vst3-validator}
rm -rf "$logs"
mkdir -p "$logs"

failed=0
# run <name> [validator options...]: one suite, its log in $logs/<name>.log.
run() {
  local name=$1 rc=0
  shift
  "$validator" "$@" "$bundle" >"$logs/$name.log" 2>&1 </dev/null || rc=$?
  local result
  result=$(grep -o 'Result: [0-9]* tests passed, [0-9]* tests failed' "$logs/$name.log" | tail -n 1 || true)
  echo "vst3 validator $name: exit code $rc, ${result:-no result line}"
  if [[ $rc != 0 || -z "$result" || "$result" != *", 0 tests failed" ]]; then
    grep -B 4 '\[Failed\]' "$logs/$name.log" | head -n 60 >&2 || tail -n 20 "$logs/$name.log" >&2
    failed=1
  fi
}

run standard
run extensive -e
if [[ $failed -ne 0 ]]; then
  echo "FAIL: the VST3 SDK validator found faults; logs in $logs" >&2
  exit 1
fi
echo "PASS: the VST3 SDK validator, standard and extensive suites"
