#!/usr/bin/env bash
# The Linux program over fresh sample databases, unattended ("/S" and no keyboard): it must run
# to the end with exit code 0, stamp the four databases of the variants, refuse the fifth and
# leave tables that an independent reader reads back with the corrections in them.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=$PWD/build/linux/RV870B8L
make_samples=$PWD/build/linux/make_samples
for built in "$program" "$make_samples"; do
  [ -f "$built" ] || { echo "$built is missing: build linux first" >&2; exit 1; }
done

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$make_samples" "$folder" >/dev/null
cd "$folder"

status=0
timeout 120 "$program" /S </dev/null >run.out 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "exit code $status"; cat run.out error.log 2>/dev/null; exit 1; }

"${PYTHON:-/usr/bin/python3}" - <<'PY'
import sys
from dbfread import DBF

def rows(path):
    return list(DBF(path, encoding="cp437", char_decode_errors="replace"))

failures = []
def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r}, wanted {wanted!r}")

for folder in ("FIRMA1", "FIRMA2", "FIRMA3", "FIRMA4"):
    versions = [r["V"].rstrip() for r in rows(f"{folder}/APLIC.DBF")]
    expect(f"{folder} versions", versions, ["V 8.7B8", "V 4.3B8"])
    notes = rows(f"{folder}/J_.DBF")
    expect(f"{folder} note type", notes[-1]["SJ_02C"], "UPG")
    expect(f"{folder} customs positions", len(rows(f"{folder}/VAMA.DBF")), 4)
expect("refused versions", [r["V"].rstrip() for r in rows("FIRMA5/APLIC.DBF")], ["V 8.7B7", "V 4.3B7"])
expect("journal columns of variant 1", len(rows("FIRMA1/P_.DBF")), 5)
expect("journal columns of variant 4", len(rows("FIRMA4/P_.DBF")), 1)
expect("2016 document text", rows("FIRMA1/FAC.DBF")[1]["TXTLIB"], "Livrare conform comenzii 45\r\n")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
PY

journal=$(ls TMP/RV870B8*.TXT RV870B8*.TXT 2>/dev/null | head -1 || true)
[ -n "$journal" ] || { echo "no run journal"; exit 1; }
grep -q "Baze de date parcurse:  4..." "$journal" || { echo "journal without the count"; exit 1; }
grep -q "Baze de date nerezolvate:  1..." "$journal" || { echo "journal without the refusal count"; exit 1; }
echo "unattended run: four databases updated, one refused"
