#!/usr/bin/env bash
# The Windows program under Wine, in a terminal (Wine's console in a terminal needs no
# display), answered by keys as a user would: the same scenario as the Linux program's
# (tests/system/dialog_scenario.bash), through the updater's dialogs and the text viewer,
# with the console window's Close item removed at start-up (which Wine's console in a
# terminal has none of).
source "$(dirname "$0")/updater_common.bash"
source "$root/tests/system/dialog_scenario.bash"
require "$windows_program" "$make_samples"
enter_samples
wine_prefix=$root/build/wine
# Wine's first start in a prefix prepares it: that is done before the program's run.
env -u DISPLAY WINEDEBUG=-all WINEPREFIX="$wine_prefix" WINEDLLOVERRIDES="mscoree,mshtml=" wine cmd /c exit
play_dialogs "env -u DISPLAY Q_CLOSEMENU=OFF WINEDEBUG=-all WINEPREFIX='$wine_prefix' WINEDLLOVERRIDES='mscoree,mshtml=' wine '$windows_program'"
echo "dialogs under Wine: updated, declined and abandoned as answered"
