#!/usr/bin/env bash
# The Linux program in a terminal, answered by keys as a user would (tests/system/
# dialog_scenario.bash tells the scenario).
source "$(dirname "$0")/updater_common.bash"
source "$root/tests/system/dialog_scenario.bash"
require "$linux_program" "$make_samples"
enter_samples
play_dialogs "'$linux_program'"
echo "dialogs: updated, declined and abandoned as answered"
