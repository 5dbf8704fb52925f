#!/usr/bin/env bash
# The Linux program on one named folder: a folder that is no database ends the run with exit
# code 1 and the start-up's message; a database already at the new versions is refused with its
# version in the journal and left as it is.
source "$(dirname "$0")/updater_common.bash"
require "$linux_program" "$make_samples"
enter_samples
mkdir EMPTY

status=0
timeout 120 "$linux_program" /S EMPTY </dev/null >empty.out 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "no database: exit code $status, wanted 1"; exit 1; }
grep -qF "Acces nereusit la FILES.DBF" empty.out || { echo "no database: the message is missing"; exit 1; }

timeout 120 "$linux_program" /S FIRMA1 </dev/null >first.out 2>&1
expect_versions FIRMA1 "V 8.7B8 / V 4.3B8"
before=$(md5sum FIRMA1/*.DBF FIRMA1/*.DBT 2>/dev/null | md5sum)
status=0
timeout 120 "$linux_program" FIRMA1 /s </dev/null >second.out 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "second run: exit code $status"; exit 1; }
expect_journal_line "*** Versiunea bazei de date este V 8.7B8  # V 8.7B,V 8.7B3,V 8.7B5,V 8.7B6 sau V 8.7B7 !"
after=$(md5sum FIRMA1/*.DBF FIRMA1/*.DBT 2>/dev/null | md5sum)
[ "$before" = "$after" ] || { echo "the refused database was changed"; exit 1; }
echo "refusals: no database, and a database already updated"
