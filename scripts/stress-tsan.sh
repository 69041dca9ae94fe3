#!/usr/bin/env bash
# The stress host (CTest label "stress") under ThreadSanitizer: builds it and the libraries it
# loads into build/tsan (-DBRV_TSAN=ON) and runs it; fails on any failed check and on any data
# race or other report. Under AddressSanitizer it runs with every other test in scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
generator=()
command -v ninja >/dev/null && [[ ! -f "$root/build/tsan/CMakeCache.txt" ]] && generator=(-G Ninja)
cmake -S "$root" -B "$root/build/tsan" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRV_TSAN=ON -DBRV_BUILD_BENCH=OFF
cmake --build "$root/build/tsan" --parallel "${BRV_JOBS:-$(nproc)}" --target brv_stress_tests
# Every report is printed and the run goes on to its own checks; any report fails the test (66).
# The suppressions name only code of system libraries built without the sanitizer.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt}
# Bounded by count: every run takes all its host actions (fewer than the optimised build's, which
# the sanitizer slows many times over); the time limit is only a guard, a minute below the tests'
# 300 s timeout: a run that meets it still has its last action and its teardown to finish, and
# under the sanitizer the editor's openings can hold the state loads back for minutes (400 loads
# took from 7 s to over 280 s on one loaded machine).
export BRV_STRESS_ACTIONS=${BRV_STRESS_ACTIONS:-1500} BRV_STRESS_SECONDS=${BRV_STRESS_SECONDS:-240}
ctest --test-dir "$root/build/tsan" -L stress --output-on-failure --timeout 600
