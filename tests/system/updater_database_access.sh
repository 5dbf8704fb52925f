#!/usr/bin/env bash
# Databases the updater must not change, in an unattended walk of the Linux program: one whose
# applications table another process holds open exclusively (skipped, not counted, and left as
# it was) and one whose state table is read-only for the user (refused and counted).
source "$(dirname "$0")/updater_common.bash"
holder=$root/build/linux/tests/table_holder
require "$linux_program" "$make_samples" "$holder"
nobody=65534
enter_samples

# Another station: FIRMA3's applications table open exclusively until hold.held is removed.
"$holder" FIRMA3/APLIC.DBF exclusive "$folder/hold" >/dev/null 2>&1 &
holder_pid=$!
trap 'rm -f "$folder/hold.held"; wait "$holder_pid" 2>/dev/null || true; rm -rf "$folder"' EXIT
for _ in $(seq 40); do
  [ -f hold.held ] && break
  sleep 0.25
done
[ -f hold.held ] || { echo "the other process could not hold the table"; exit 1; }

# FIRMA2's state table is read-only for the user who runs the update.
chown -R "$nobody:$nobody" "$folder"
chmod a-w FIRMA2/STARE.DBF

status=0
timeout 300 setpriv --reuid="$nobody" --regid="$nobody" --clear-groups "$linux_program" /S </dev/null >run.out 2>&1 ||
  status=$?
rm -f hold.held
wait "$holder_pid" || true
[ "$status" -eq 0 ] || { echo "exit code $status"; exit 1; }

expect_versions FIRMA1 "V 8.7B8 / V 4.3B8"
expect_versions FIRMA2 "V 8.7B5 / V 4.3B5"
expect_versions FIRMA3 "V 8.7B6 / V 4.3B6"
expect_versions FIRMA4 "V 8.7B8 / V 4.3B8"
expect_no_journal_line "Baza de date: FIRMA3"
expect_journal_line "*** Setati baza de date Actualizabila si relansati !"
expect_journal_line "Baze de date parcurse:  2..."
expect_journal_line "Baze de date nerezolvate:  2..."
echo "held database skipped, read-only database refused"
