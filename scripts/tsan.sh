#!/usr/bin/env bash
# The data-race check: builds with ThreadSanitizer (build/tsan) the threaded tests (the label
# "threads", cmake/BrvThreadTests.cmake), the host adapters' tests (label "hosts"), the editor's
# tests (label "editor"), the editor's pictures (label "pictures") and the X11 checks (label "x11",
# under Xvfb), runs them, and fails on any failed test and on any report of the
# sanitizer: every report of every process is kept in <build>/tsan-reports/ and printed.
#   scripts/tsan.sh [build folder, default build/tsan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/tsan}
jobs=${BRV_JOBS:-$(nproc)}
"$root/scripts/install-deps.sh"
generator=()
command -v ninja >/dev/null && [[ ! -f "$build/CMakeCache.txt" ]] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRV_TSAN=ON -DBRV_BUILD_TESTS=ON \
  -DBRV_BUILD_GUI=ON -DBRV_BUILD_BENCH=OFF
build=$(cd "$build" && pwd)
cmake --build "$build" --parallel "$jobs" --target brv_threads_tests brv_hosts_tests brv_editor_tests \
  brv_pictures_tests

reports="$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Every report goes to a file of its process (the test fails with exit code 66 as well); the
# suppressions name only code of system libraries built without the sanitizer.
export TSAN_OPTIONS="log_path=$reports/report exitcode=66 halt_on_error=0 second_deadlock_stack=1 suppressions=$root/scripts/tsan-suppressions.txt"
# Both count: every report of the sanitizer, and every test that failed (the tests bound their
# work by count, with time limits generous enough for a build several times slower).
failed=()
ctest --test-dir "$build" -L '^(threads|hosts|editor|pictures)$' --parallel "$jobs" --timeout 900 --output-on-failure ||
  failed+=("threaded, host, editor and picture tests")
BRV_JOBS=$jobs "$root/tests/hosts/run-x11-tests.sh" "$build" --timeout 900 || failed+=("X11 checks")

shopt -s nullglob
found=("$reports"/report.*)
status=0
if ((${#found[@]})); then
  cat "${found[@]}"
  echo "ThreadSanitizer: ${#found[@]} processes reported ($(cat "${found[@]}" | grep -c '^WARNING: ThreadSanitizer') reports); they are in $reports" >&2
  status=1
else
  echo "ThreadSanitizer: no report"
fi
if ((${#failed[@]})); then
  echo "Failed under ThreadSanitizer: ${failed[*]} (listed above)" >&2
  status=1
fi
exit $status
