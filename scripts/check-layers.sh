#!/usr/bin/env bash
# Fails when a source of the audio side (or its tests and benchmarks) includes a header of the GUI
# side: the processor builds, loads and is tested without the GUI layers (gui/, editor/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
audio=(platform foundation kernels runtime graphics presets parameters generators dsp midi modulation analyzers plugin
       plugins modules)
folders=()
for layer in "${audio[@]}"; do
  for base in "" tests/ bench/; do
    [[ -d "$base$layer" ]] && folders+=("$base$layer")
  done
done
if hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](gui|editor)/' --include='*.h' --include='*.cpp' \
            "${folders[@]}"); then
  echo "The audio side includes the GUI side:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "Layers: the audio side includes no GUI header."
