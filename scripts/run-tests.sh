#!/usr/bin/env bash
# Runs every check of `make test`: the format check, the include layers, the three builds, the Linux tests under
# the sanitizers and optimised, the Windows tests under Wine and the system tests on the
# optimised programs. A build that fails counts as failed and its tests as not run.
# Prints one closing line of counts and fails when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
passed=0
failed=0
run() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    passed=$((passed + 1))
    return 0
  fi
  failed=$((failed + 1))
  echo "FAILED: $name"
  return 1
}

run "format check" make -s format-check
run "include layers" python3 scripts/check-includes.py

export ASAN_OPTIONS=detect_leaks=0
if run "build: Linux with sanitizers" make -s asan JOBS="$JOBS"; then
  run "Linux tests (sanitizers)" ctest --test-dir build/asan --output-on-failure -j "$JOBS"
fi
linux_built=no
if run "build: Linux optimised" make -s linux JOBS="$JOBS"; then
  linux_built=yes
  run "Linux tests (optimised)" ctest --test-dir build/linux --output-on-failure -j "$JOBS"
fi
windows_built=no
if run "build: Windows" make -s windows JOBS="$JOBS"; then
  windows_built=yes
  run "Windows tests (Wine)" bash scripts/wine-tests.sh
fi
if [ "$linux_built" = yes ] && [ "$windows_built" = yes ]; then
  for t in tests/system/*.sh; do
    [ -e "$t" ] && run "system: $(basename "$t")" bash "$t"
  done
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
