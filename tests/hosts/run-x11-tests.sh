#!/usr/bin/env bash
# Runs the X11 checks (CTest label "x11": the editor embedded in the X11 test host's window) under
# a virtual X server. Builds the test program first. The pictures they take land in
# $BRV_TEST_PNG_DIR (default: <build>/pictures).
#   tests/hosts/run-x11-tests.sh [build folder, default build/asan] [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/asan}" && pwd)
shift || true
for tool in xvfb-run Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
cmake --build "$build" --parallel "${BRV_JOBS:-3}" --target brv_x11_tests
mkdir -p "${BRV_TEST_PNG_DIR:=$build/pictures}"
BRV_TEST_PNG_DIR=$(cd "$BRV_TEST_PNG_DIR" && pwd)
export BRV_TEST_PNG_DIR
# Under the server the checks must find it: without it they fail instead of skipping.
export BRV_X11_REQUIRED=1
# One server per run, 24-bit colour, big enough for the host's window, never reset when its last
# client leaves (a test connecting while it resets would find no display); -a picks a free display.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" -L x11 --output-on-failure --timeout 300 "$@"
echo "Pictures: $BRV_TEST_PNG_DIR"
