#!/usr/bin/env bash
# RV870B8.exe is one file: everything it imports comes from DLLs that every Windows system has.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=build/windows/RV870B8.exe
[ -f "$program" ] || { echo "$program is missing: build windows first" >&2; exit 1; }

system_dlls="advapi32.dll comdlg32.dll crypt32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
shell32.dll user32.dll winhttp.dll winmm.dll winspool.drv ws2_32.dll"

imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
status=0
for dll in $imports; do
  if ! grep -qw -- "$dll" <<<"$system_dlls"; then
    echo "$program needs $dll, which is not a system DLL"
    status=1
  fi
done
echo "$program imports:" $imports
exit "$status"
