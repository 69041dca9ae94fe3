#!/usr/bin/env bash
# Installs what is missing, builds the optimised libraries, benchmarks and demo, and runs the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
"$root/build/release/demo/brenvatica-demo" "$@"
