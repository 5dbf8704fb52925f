#!/usr/bin/env bash
# Runs every test: the Linux tests under the sanitizers, the Windows tests under Wine,
# and the system tests on the optimised programs. Prints one closing line of counts.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
run() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

export ASAN_OPTIONS=detect_leaks=0
run "Linux tests (sanitizers)" ctest --test-dir build/asan --output-on-failure -j "$(nproc)"
run "Linux tests (optimised)" ctest --test-dir build/linux --output-on-failure -j "$(nproc)"
run "Windows tests (Wine)" bash scripts/wine-tests.sh
if [ -d tests/system ]; then
  for t in tests/system/*.sh; do [ -e "$t" ] && run "system: $(basename "$t")" bash "$t"; done
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
