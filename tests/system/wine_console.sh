#!/usr/bin/env bash
# The console window's functions of the Windows program in a real console window: Wine's
# own console window (wineconsole) on a virtual display. The probe scrolls the window inside
# its larger buffer before it asks for the size, runs the start-up's console steps (title
# and screen size), reads and sets the font, passes text through the clipboard and changes
# the screen mode (tests/helpers/console_probe.cpp).
# Wine's console window has no system menu, so that the Close item cannot be seen to go; in
# a terminal instead of a window, Wine's console cannot change its font or its size.
set -euo pipefail
cd "$(dirname "$0")/../.."

probe=$PWD/build/windows/tests/console_probe.exe
[ -f "$probe" ] || { echo "$probe is missing: build windows first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }

export WINEDEBUG=-all WINEPREFIX="$PWD/build/wine" WINEDLLOVERRIDES="mscoree,mshtml="
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
report=$folder/report.txt
# Wine started without a display (by an earlier test) would keep the console window from
# opening: it must be gone first, and nothing here may start it again before the display.
wineserver --wait
timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24" wineconsole "$probe" "Z:${report//\//\\}" >/dev/null 2>&1 || true
# Nor may this display's Wine stay behind for the tests after this one.
wineserver --wait
[ -f "$report" ] || { echo "the probe wrote no report"; exit 1; }
cat "$report"

value() { sed -n "s/^$1=//p" "$report"; }
failures=0
expect() {
  [ "$2" = "$3" ] || { echo "$1: $2, wanted $3"; failures=$((failures + 1)); }
}
expect "the console driver" "$(value driver)" WIN
expect "the window's size is the screen's" "$(value size)" "$(value screen)"
rows=$(value size | cut -dx -f2)
[ "$rows" -lt 60 ] || { echo "the size counts the buffer's lines above the window: $rows rows"; failures=$((failures + 1)); }
expect "the start-up's title" "$(value startup_title)" 'qGOODT - C:\DATE'
expect "the start-up's screen is the window's" "$(value startup_screen)" "$(value size)"
expect "the font set to itself" "$(value font_again)" "$(value font)"
height=$(value font | cut -d, -f2 | cut -dx -f2)
expect "the taller font" "$(value font_taller | cut -d, -f2 | cut -dx -f2)" "$((height + 2))"
[ -n "$(value font_long_face)" ] || { echo "no font after a face name of 40 characters"; failures=$((failures + 1)); }
expect "the clipboard" "$(value clipboard)" same
expect "the new screen mode" "$(value setmode) $(value after_setmode)" "yes 90x30"
[ "$failures" -eq 0 ]
