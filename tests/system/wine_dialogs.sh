#!/usr/bin/env bash
# The Windows program under Wine, in a terminal (Wine's console in a terminal needs no
# display), answered by keys as a user would: the same scenario as the Linux program's
# (tests/system/dialog_scenario.bash), through the updater's dialogs and the text viewer.
source "$(dirname "$0")/updater_common.bash"
source "$root/tests/system/dialog_scenario.bash"
require "$windows_program" "$make_samples"
enter_samples
wine_prefix=$root/build/wine
play_dialogs "env -u DISPLAY Q_CLOSEMENU=OFF WINEDEBUG=-all WINEPREFIX='$wine_prefix' WINEDLLOVERRIDES='mscoree,mshtml=' wine '$windows_program'"
echo "dialogs under Wine: updated, declined and abandoned as answered"
