#!/usr/bin/env bash
# The Windows program under Wine and the Linux program working on one table at once, as two
# stations of one database folder: each raises a counter in the first record under its
# record lock and appends records under the append lock, many times. No raise and no record
# may be lost, and an independent reader must read the table back whole.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_station=build/linux/tests/shared_counter
windows_station=build/windows/tests/shared_counter.exe
for station in "$linux_station" "$windows_station"; do
  [ -f "$station" ] || { echo "$station is missing: build linux and windows first" >&2; exit 1; }
done

export WINEDEBUG=-all WINEPREFIX="$PWD/build/wine" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
table="$folder/COUNTER.DBF"
times=300

"$linux_station" "$table" new
windows_table=$(winepath -w "$table")
wine "$windows_station" "$windows_table" WI "$times" &
windows=$!
"$linux_station" "$table" LX "$times" &
linux=$!
# Both stations have the table open before either begins.
for _ in $(seq 240); do
  [ -f "$table.WI.ready" ] && [ -f "$table.LX.ready" ] && break
  sleep 0.25
done
touch "$table.go"
status=0
wait "$windows" || { echo "the Windows station failed"; status=1; }
wait "$linux" || { echo "the Linux station failed"; status=1; }
[ "$status" -eq 0 ] || exit 1

/usr/bin/python3 - "$table" "$times" <<'PY'
import sys
from collections import Counter
from dbfread import DBF

table, times = sys.argv[1], int(sys.argv[2])
rows = list(DBF(table))
count = rows[0]["COUNT"]
marks = [r["STATION"] for r in rows[1:]]
stations = Counter(marks)
turns = sum(1 for a, b in zip(marks, marks[1:]) if a != b)
print(f"counter {count} of {2 * times}; records {len(rows)} of {1 + 2 * times}; by station {dict(stations)}; "
      f"{turns} turns between the stations")
ok = count == 2 * times and len(rows) == 1 + 2 * times and stations == Counter({"WI": times, "LX": times})
# The stations worked at once, not one after the other.
ok = ok and turns >= 10
sys.exit(0 if ok else 1)
PY
