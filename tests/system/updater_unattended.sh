#!/usr/bin/env bash
# Both programs over fresh sample databases, unattended ("/S" and no keyboard): each must run
# to the end with exit code 0, stamp the four databases of the variants, refuse the fifth and
# leave tables that an independent reader reads back with the corrections in them, the update
# note and the journal with its counts.
source "$(dirname "$0")/updater_common.bash"
require "$linux_program" "$windows_program" "$make_samples"

export WINEDEBUG=-all WINEPREFIX="$root/build/wine" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

check_tables() {
  "$python" - <<'PY'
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
    note = rows(f"{folder}/J_.DBF")[-1]
    expect(f"{folder} note type", note["SJ_02C"], "UPG")
    expect(f"{folder} note number from the database's own J_INCR", note["SJ_02A"], "160008")
    expect(f"{folder} note title", note["SJ_A1"].rstrip(), "Update -qGOODS V 8.7B8/qGOODT V 4.3B8")
    memo = note["SJ_O"].split("\r\n")
    expect(f"{folder} note memo start", memo[0], "qGOODS V 8.7B8/qGOODT V 4.3B8 -Update D300/D394 si corectii")
    expect(f"{folder} note memo ends with a line end", note["SJ_O"].endswith("\r\n"), True)
    expect(f"{folder} customs positions", len(rows(f"{folder}/VAMA.DBF")), 4)
    terms = {r["TERM"].rstrip() for r in rows(f"{folder}/DICT.DBF")
             if r["RUB"].rstrip() == "394-NOM.COMB"}
    expect(f"{folder} grain terms", {"1004", "120400", "10086000"} <= terms, True)
    commands = [r["COD"].rstrip() for r in rows(f"{folder}/GCMD.DBF")]
    expect(f"{folder} added commands", [commands.count(c) for c in ("U_UPD", "PRINTL")], [1, 1])
expect("refused versions", [r["V"].rstrip() for r in rows("FIRMA5/APLIC.DBF")], ["V 8.7B7", "V 4.3B7"])
expect("journal columns of variant 1", len(rows("FIRMA1/P_.DBF")), 5)
expect("journal columns of variant 4", len(rows("FIRMA4/P_.DBF")), 1)
expect("2016 document text", rows("FIRMA1/FAC.DBF")[1]["TXTLIB"], "Livrare conform comenzii 45\r\n")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
PY
  expect_journal_line "Baza de date: FIRMA5"
  expect_journal_line "*** Fisiere Comenzi generale qGOODS nedefinita!"
  expect_journal_line "Baze de date parcurse:  4..."
  expect_journal_line "Baze de date nerezolvate:  1..."
}

# $1 names the run; the rest is the command.
unattended() {
  local name=$1
  shift
  enter_samples
  local status=0
  timeout 300 "$@" /S </dev/null >run.out 2>&1 || status=$?
  [ "$status" -eq 0 ] || { echo "$name: exit code $status"; tail -c 2000 run.out; cat error.log 2>/dev/null; exit 1; }
  check_tables || { echo "$name: tables or journal wrong"; exit 1; }
  cd "$root"
  rm -rf "$folder"
  echo "$name: four databases updated, one refused"
}

unattended "Linux program" "$linux_program"
unattended "Windows program" wine "$windows_program"
wineserver --wait
