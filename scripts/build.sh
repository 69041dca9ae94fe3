#!/usr/bin/env bash
# Configures and builds into the given folder: build.sh <folder> [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[[ -f "$dir/CMakeCache.txt" ]] && generator=()
cmake -S "$root" -B "$dir" "${generator[@]}" "$@"
cmake --build "$dir" --parallel "${BRV_JOBS:-$(nproc)}"
