#!/usr/bin/env bash
# The main job: installs what is missing, builds everything optimised into build/release (the
# libraries, the VST2 and VST3 plug-ins, the render tool, the benchmarks and the tests), then
# renders the render tool's demo signal through the VST3 plug-in at its defaults and with a few
# macro controls moved. The rendered files go to build/release/demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release

tool="$root/build/release/tools/render/brenvatica-render"
out="$root/build/release/demo"
mkdir -p "$out"
"$tool" --demo-signal "$out/input.wav"

# The macro controls to move: the product's compressor controls when it has them, else the first
# three host-visible parameters.
names=()
while IFS= read -r name; do names+=("$name"); done < <("$tool" --list | sed -n 's/^  \(.*\) = .*$/\1/p')
has() {
  local name
  for name in "${names[@]}"; do [[ "$name" == "$1" || "$name" == *" - $1" || "$name" == *" -> $1" ]] && return 0; done
  return 1
}
moves=()
for setting in "Squash=0.8" "Ratio=0.7" "Time=0.3"; do
  has "${setting%%=*}" && moves+=(--set "$setting")
done
if ((${#moves[@]} == 0)); then
  values=(0.8 0.2 0.65)
  i=0
  for name in "${names[@]}"; do
    [[ "$name" == "Bypass" ]] && continue
    ((i < 3)) || break
    moves+=(--set "$name=${values[i]}")
    i=$((i + 1))
  done
fi

echo
echo "== Brenvatica at its defaults"
"$tool" "$out/input.wav" "$out/defaults.wav"
echo
echo "== Brenvatica with macro controls moved"
"$tool" "${moves[@]}" "$out/input.wav" "$out/macros.wav"
echo
echo "Rendered files in $out:"
echo "  input.wav     the demo signal: noise bursts from -36 to -6 dBFS RMS in 6 dB steps"
echo "  defaults.wav  the input through the plug-in at its defaults"
echo "  macros.wav    the input with the macro controls above moved"
