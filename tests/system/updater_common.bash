# What the updater's system tests share (sourced, not run): the programs, a fresh sample
# folder as the current folder, and the versions an independent reader finds in a database.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$PWD
linux_program=$root/build/linux/RV870B8L
windows_program=$root/build/windows/RV870B8.exe
make_samples=$root/build/linux/make_samples
python=${PYTHON:-/usr/bin/python3}

require() {
  for built in "$@"; do
    [ -f "$built" ] || { echo "$built is missing: build it first" >&2; exit 1; }
  done
}

# Fresh sample databases FIRMA1..FIRMA5 in a temporary folder, which becomes the current one.
enter_samples() {
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  "$make_samples" "$folder" >/dev/null
  cd "$folder"
}

# "goods component" versions of a database, as stored in its applications table.
versions() {
  "$python" - "$1" <<'PY'
import sys
from dbfread import DBF
rows = DBF(f"{sys.argv[1]}/APLIC.DBF", encoding="cp437")
print(" / ".join(r["V"].rstrip() for r in rows))
PY
}

# Fails with a message unless database $1 holds versions $2.
expect_versions() {
  local got
  got=$(versions "$1")
  [ "$got" = "$2" ] || { echo "$1: versions $got, wanted $2"; return 1; }
}

journal() { ls TMP/RV870B8*.TXT RV870B8*.TXT 2>/dev/null | head -1 || true; }

# Fails with a message unless the journal holds the line.
expect_journal_line() {
  grep -qxF "$1"$'\r' "$(journal)" || { echo "journal without: $1"; return 1; }
}
expect_no_journal_line() {
  ! grep -qxF "$1"$'\r' "$(journal)" || { echo "journal with: $1"; return 1; }
}
