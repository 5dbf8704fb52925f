#!/usr/bin/env bash
# A byte-range lock taken by the Windows program under Wine must hold against the Linux
# program on the same file, so that both can share one database folder.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_probe=build/linux/tests/lock_probe
windows_probe=build/windows/tests/lock_probe.exe
for probe in "$linux_probe" "$windows_probe"; do
  [ -f "$probe" ] || { echo "$probe is missing: build linux and windows first" >&2; exit 1; }
done

export WINEDEBUG=-all WINEPREFIX="$PWD/build/wine" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
table="$folder/TABLE.DBF"
printf 'data' >"$table"
record=1000000007
hold_seconds=10
wait_tries=40   # quarter seconds for Wine to start and take the lock

wine "$windows_probe" "$(winepath -w "$table")" "$record" "$hold_seconds" &
holder=$!

refused=no
for _ in $(seq "$wait_tries"); do
  status=0
  "$linux_probe" "$table" "$record" || status=$?
  if [ "$status" -eq 1 ]; then refused=yes; break; fi
  sleep 0.25
done
status=0
"$linux_probe" "$table" $((record + 1)) || status=$?
wait "$holder"
after=0
"$linux_probe" "$table" "$record" || after=$?

echo "Linux refused while Wine held the record: $refused; next record free: $([ $status -eq 0 ] && echo yes || echo no); free after: $([ $after -eq 0 ] && echo yes || echo no)"
[ "$refused" = yes ] && [ "$status" -eq 0 ] && [ "$after" -eq 0 ]
