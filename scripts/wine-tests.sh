#!/usr/bin/env bash
# Runs the Windows build's test programs under Wine, in a Wine prefix of its own inside build/, and
# fails when any of them fails. No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

shopt -s nullglob
suites=(build/windows/tests/*_tests.exe)
if [ ${#suites[@]} -eq 0 ]; then
  echo "No test programs in build/windows/tests: run make windows first" >&2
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
for suite in "${suites[@]}"; do
  echo "-- $(basename "$suite")"
  wine "$suite" "$@" || status=$?
done
wineserver --wait
exit "$status"
