#!/usr/bin/env bash
# The Linux program over damaged databases: each file of a sample database (the catalogue
# FILES.DBF among them) cut short, with a garbled header, with bytes changed further in, or
# emptied, and each table with memos pointing past the end of its memo file. Every run ends by
# itself with an exit code from 0 to 3 and, when it is not 0, a message; never with a signal or
# a hang.
source "$(dirname "$0")/updater_common.bash"
require "$linux_program" "$make_samples"
enter_samples
mv FIRMA1 PRISTINE

# damage KIND FILE: changes the file in place, the same way on every run.
damage() {
  "$python" - "$1" "$2" <<'PY'
import os, random, sys
kind, path = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
rng = random.Random(path + kind)
if kind == "cut":
    data = data[: len(data) // 3]
elif kind == "header":
    data[4:32] = b"\xff" * min(28, max(0, len(data) - 4))
elif kind == "garbled":
    for _ in range(24):
        if len(data) > 32:
            data[rng.randrange(32, len(data))] = rng.randrange(256)
elif kind == "empty":
    data = bytearray()
elif kind == "pointers":  # every memo column of every record: a block far past the end
    header, record = int.from_bytes(data[8:10], "little"), int.from_bytes(data[10:12], "little")
    offset, memos = 1, []
    for at in range(32, header - 31, 32):
        if data[at] == 0x0D:
            break
        width = data[at + 16]
        if data[at + 11] == ord("M"):
            memos.append((offset, width))
        offset += width
    for start in range(header, len(data) - record + 1, record):
        for column, width in memos:
            far = b"\xff\xff\xff\x7f" if width == 4 else b"4000000000"[-width:].rjust(width)
            data[start + column : start + column + width] = far
open(path, "wb").write(bytes(data))
PY
}

failures=0
runs=0
for file in PRISTINE/*.DBF PRISTINE/*.DBT PRISTINE/*.NTX; do
  name=$(basename "$file")
  for kind in cut header garbled empty pointers; do
    [ "$kind" != pointers ] || [ -e "${file%.DBF}.DBT" ] || continue
    rm -rf FIRMA1 TMP RV870B8*.TXT error.log
    cp -r PRISTINE FIRMA1
    damage "$kind" "FIRMA1/$name"
    status=0
    timeout 120 "$linux_program" /S FIRMA1 </dev/null >run.out 2>&1 || status=$?
    runs=$((runs + 1))
    if [ "$status" -gt 3 ]; then
      echo "$name $kind: exit code $status"
      failures=$((failures + 1))
    elif [ "$status" -ne 0 ] && [ ! -s run.out ] && [ ! -s error.log ]; then
      echo "$name $kind: exit code $status without a message"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] || { echo "$failures of $runs damaged databases did not end soundly"; exit 1; }
echo "damaged databases: $runs runs, each ended with a message and an exit code from 0 to 3"
