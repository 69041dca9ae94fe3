#!/usr/bin/env bash
# Scans the built VST3 bundle and VST2 library with Debian's Ardour 7 scanners, the programs Ardour
# runs before it lists a plug-in. Passes only when each scanner exits with 0, prints its
# "Found Plugin:" line and leaves a cache record with the plug-in's name, vendor and buses.
#
# Usage: tests/hosts/real/ardour-scan.sh [build folder, default build/release]
# The scanners' cache goes to $BRV_ARDOUR_SCRATCH when it is set (the session check reads it
# there), else to a scratch folder removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bundle=$build/vst3/Brenvatica.vst3
vst3=$bundle/Contents/x86_64-linux/Brenvatica.so
vst2=$build/vst2/Brenvatica.so
for file in "$vst3" "$vst2" /usr/lib/ardour7/ardour-vst3-scanner /usr/lib/ardour7/ardour-vst-scanner; do
  [[ -e "$file" ]] || { echo "FAIL: $file is missing" >&2; exit 1; }
done

scratch=${BRV_ARDOUR_SCRATCH:-}
if [[ -z "$scratch" ]]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
fi
mkdir -p "$scratch/cache" "$scratch/config"
export XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config

# A cache record counts only when it is newer than the plug-in file.
touch -d '-10 sec' "$vst3" "$bundle" "$vst2"

failed=0
# scan <label> <scanner> <path> <cache suffix> <vendor attribute>
scan() {
  local label=$1 scanner=$2 path=$3 suffix=$4 vendor=$5 log rc=0 record
  log=$(LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -v -f "$path" 2>&1) || rc=$?
  record=$(find "$XDG_CACHE_HOME/ardour7/vst" -name "*$suffix" -newer "$path" 2>/dev/null |
           xargs -r grep -l "binary=\"$path\"\|bundle=\"$path\"" 2>/dev/null | head -n 1)
  echo "$label: exit code $rc; $(grep -o 'Found Plugin:.*' <<<"$log" || echo 'no Found Plugin line')"
  if [[ $rc -ne 0 ]] || ! grep -q "Found Plugin:.*Brenvatica" <<<"$log"; then
    echo "$log" >&2
    echo "FAIL: $label scanner did not find the plug-in" >&2
    failed=1
    return
  fi
  if [[ -z "$record" ]]; then
    echo "FAIL: $label scanner left no cache record" >&2
    failed=1
    return
  fi
  echo "$label: cache record $(basename "$record")"
  local expect
  for expect in 'name="Brenvatica"' "$vendor=\"Ostrevane\"" 'n_inputs="2"' 'n_outputs="2"'; do
    if ! grep -q "$expect" "$record"; then
      cat "$record" >&2
      echo "FAIL: $label cache record lacks $expect" >&2
      failed=1
    fi
  done
}

scan VST3 /usr/lib/ardour7/ardour-vst3-scanner "$bundle" .v3i vendor
scan VST2 /usr/lib/ardour7/ardour-vst-scanner "$vst2" -x64.v2i creator
if grep -q 'n_aux_inputs="[1-9]' "$XDG_CACHE_HOME"/ardour7/vst/*.v3i; then
  echo "FAIL: the VST3 record shows a side-chain input the plug-in does not have" >&2
  failed=1
fi
exit $failed
