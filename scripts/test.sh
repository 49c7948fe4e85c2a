#!/usr/bin/env bash
# Installs what is missing, builds Vantorel with its tests and runs them: once in the normal
# configuration and once with AddressSanitizer and UndefinedBehaviorSanitizer; then each
# fuzz target briefly.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$here/scripts/deps.sh"

run_suite() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" -G Ninja "$@"
  cmake --build "$dir"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j2
}

# The shipped configuration (the same optimisation as the install), then the sanitizers.
run_suite "$here/build/test" -DCMAKE_BUILD_TYPE=Release -DVRN_WERROR=ON -DVRN_BUILD_BENCH=ON
if [ "${VRN_SKIP_SANITIZERS:-0}" != "1" ]; then
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite "$here/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DVRN_SANITIZE=ON -DVRN_WERROR=ON
fi

# The fuzz targets (clang, libFuzzer) for a few seconds each, so that they keep building and
# the seeds keep passing. VRN_SKIP_FUZZ=1 skips them; scripts/fuzz.sh runs them longer.
if [ "${VRN_SKIP_FUZZ:-0}" != "1" ]; then
  bash "$here/scripts/fuzz.sh" 5
fi
