#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Exits non-zero when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRV_SANITIZE=ON -DBRV_BUILD_BENCH=OFF
# The leak check does not follow __tls_get_addr: with the software OpenGL driver loaded, the
# sanitizer's record of the main thread's dynamic TLS can hold a stale range that crashes the
# check at exit. Leaks are still found through every other root.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$root/build/asan" --output-on-failure --parallel "${BRV_JOBS:-$(nproc)}" --timeout 600
