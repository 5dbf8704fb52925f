#!/usr/bin/env bash
# The Linux program interrupted at each write and each flush of a variant-1 update: killed
# there, and separately told that the disk is full. A second, undisturbed run must leave the
# tables and indexes equal to those of an update that nobody disturbed; only the note may be
# there twice. An interrupted run ends with an exit code from 0 to 3, never by a signal of
# its own.
source "$(dirname "$0")/updater_common.bash"
require "$linux_program" "$make_samples"
command -v strace >/dev/null || { echo "strace is missing"; exit 1; }
enter_samples
# The program and its runtime library copied aside: a build meanwhile cannot touch them.
mkdir program
cp "$linux_program" "$(dirname "$linux_program")/librvrt.so" program/
linux_program=$PWD/program/$(basename "$linux_program")
mkdir pristine
mv FIRMA1 pristine/

# Every table as an independent reader sees it (records, deletion marks, memos) and every
# index as the list of its keys and records in order; of the notes table J_ the update's note
# only by its presence, of the error journal QLOG all but the errors that the interruption
# itself caused.
snapshot() {
  "$python" - "$1" <<'PY'
import glob, os, subprocess, sys
from dbfread import DBF
folder = sys.argv[1]
for path in sorted(glob.glob(os.path.join(folder, "*.DBF"))):
    name = os.path.basename(path)
    table = DBF(path, encoding="cp437", char_decode_errors="replace", load=True)
    rows = [repr(list(r.items())) for r in table.records] + ["deleted " + repr(list(r.items())) for r in table.deleted]
    if name == "J_.DBF":
        # The update's note says what its own run did, so only its presence is compared.
        notes = [row for row in rows if "('SJ_02C', 'UPG')" in row]
        rows = [row for row in rows if row not in notes] + ["update note present: %s" % bool(notes)]
    if name == "QLOG.DBF":
        # The error journal rightly records the failure of an interrupted run.
        rows = [row for row in rows if "('SD01', '!')" not in row]
    print(name, len(rows))
    for row in rows:
        print("  ", row)
def note_records():
    """The record numbers of the update's notes in J_, read from the file itself."""
    table = DBF(os.path.join(folder, "J_.DBF"), encoding="cp437")
    offset = 1
    for field in table.fields:
        if field.name == "SJ_02C":
            break
        offset += field.length
    with open(table.filename, "rb") as data:
        raw = data.read()
    start, size = table.header.headerlen, table.header.recordlen
    return {str(n + 1) for n in range(table.header.numrecords)
            if raw[start + n * size + offset:start + n * size + offset + 3] == b"UPG"}

notes = note_records()
for path in sorted(glob.glob(os.path.join(folder, "*.NTX"))):
    listing = subprocess.run(
        ["perl", "-MXBase::Index", "-e",
         '$i = XBase::Index->new($ARGV[0], type => "ntx") or die XBase::Index->errstr;'
         ' $i->prepare_select; while (my ($k, $v) = $i->fetch) { print "$k|$v\\n" }', path],
        capture_output=True, text=True, errors="replace")
    keys = listing.stdout.splitlines()
    if os.path.basename(path).startswith("J_"):
        keys = [key for key in keys if key.rsplit("|", 1)[-1] not in notes] + ["notes: %s" % bool(notes)]
    print(os.path.basename(path), listing.returncode)
    print("\n".join(keys))
PY
}

# A fresh copy of the database in the folder $1, and the program run over it.
fresh_copy() {
  rm -rf "$1"
  mkdir "$1"
  cp -r pristine/FIRMA1 "$1/"
}

update() {
  local where=$1
  shift
  (cd "$where" && timeout 120 "$@" "$linux_program" /S </dev/null >run.out 2>&1) 2>/dev/null
}

fresh_copy run
update run || { echo "the undisturbed update failed"; exit 1; }
snapshot run/FIRMA1 >expected.txt

# The places to interrupt: each write (pwrite64) and each flush (fdatasync, fsync) of a run.
fresh_copy run
(cd run && strace -f -qq -o ../calls.txt -e trace=pwrite64,fdatasync,fsync "$linux_program" /S </dev/null >/dev/null 2>&1)
writes=$(grep -c 'pwrite64(' calls.txt || true)
flushes=$(grep -cE 'f(data)?sync\(' calls.txt || true)
[ "$writes" -gt 0 ] && [ "$flushes" -gt 0 ] || { echo "no writes or flushes were seen"; exit 1; }

# One interruption in a folder of its own; a failure is written to the folder's "failed".
check_interruption() {
  local calls=$1 how=$2 n=$3 status=0
  local where=$PWD/checks/${calls%%,*}-${how%%=*}-$n
  fresh_copy "$where"
  update "$where" strace -f -qq -o /dev/null -e trace="$calls" -e inject="$calls:$how:when=$n" || status=$?
  # Killed: strace reports the child's signal as 128 + 9. A disk-full run ends by itself.
  if [[ $how == error=* ]] && [ "$status" -gt 3 ]; then
    echo "$calls $how at $n: the program ended with $status" >"$where/failed"
  elif ! update "$where"; then
    echo "$calls $how at $n: the second run failed: $(tail -3 "$where/run.out")" >"$where/failed"
  elif ! snapshot "$where/FIRMA1" >"$where/got.txt" || ! diff -q expected.txt "$where/got.txt" >/dev/null; then
    { echo "$calls $how at $n: the tables differ from the undisturbed update"
      diff expected.txt "$where/got.txt" | head -8; } >"$where/failed"
  else
    rm -rf "$where"
  fi
}

# The checks run side by side, a few at a time.
parallel=$(( $(nproc) > 4 ? $(nproc) / 2 : 2 ))
mkdir checks
start_check() {
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  check_interruption "$@" &
}
for n in $(seq "$writes"); do
  start_check pwrite64 signal=SIGKILL "$n"
  start_check pwrite64 error=ENOSPC "$n"
done
for n in $(seq "$flushes"); do
  start_check fdatasync,fsync signal=SIGKILL "$n"
  start_check fdatasync,fsync error=ENOSPC "$n"
done
wait
failures=$(find checks -name failed | wc -l)
find checks -name failed -exec cat {} + 2>/dev/null | head -40
echo "interrupted at $writes writes and $flushes flushes, each killed and with a full disk: $failures failed"
[ "$failures" -eq 0 ]
