#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, in a Wine prefix of its own inside build/, and
# returns their exit code. No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=build/windows/tests/runtime_tests.exe
if [ ! -f "$tests" ]; then
  echo "$tests is missing: run make windows first" >&2
  exit 1
fi

export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/wine"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Preparing the Wine prefix"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

status=0
wine "$tests" "$@" || status=$?
wineserver --wait
exit "$status"
