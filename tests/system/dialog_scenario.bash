# The dialog scenario that tests/system/updater_dialogs.sh (the Linux program) and
# wine_dialogs.sh (the Windows program under Wine) play in a real terminal through tmux
# (sourced after updater_common.bash, in a fresh sample folder): Update on the first
# database, BD urmatoare on the second, Abandon on the third, which stops the walk before the
# fourth; then the journal view, opened at its end, paged to its top and left with Esc. The
# tables and the journal must show exactly those answers.

# Plays the scenario on the program that the command line runs.
play_dialogs() {
  local command=$1
  session=dialogs-$$
  trap 'tmux -L "$session" kill-server 2>/dev/null || true; rm -rf "$folder"' EXIT
  tmux -L "$session" new-session -d -s "$session" -x 100 -y 30 -c "$folder" \
    "$command; echo \$? >'$folder/status'; sleep 60"

  wait_for "<< FIRMA1 >>"
  wait_for "Executati update-ul ?"
  sleep 1 # a console that has just started may still be setting up its terminal
  keys Enter
  wait_for "<< FIRMA2 >>"
  keys Right Enter
  wait_for "Corectiile nu au fost efectuate"
  keys Enter
  wait_for "<< FIRMA3 >>"
  keys Left Enter
  wait_for "Corectiile nu au fost efectuate"
  keys Enter
  wait_for "Enter-terminare, ESC-abandon" # the journal view
  screen | grep -qF "Baze de date nerezolvate:  2..." || { echo "the view is not at the journal's end"; exit 1; }
  keys C-PPage
  wait_for "Lin:1 "
  screen | grep -qF "Baza de date: FIRMA1" || { echo "the view's top is not the journal's start"; screen; exit 1; }
  keys Escape
  for _ in $(seq 120); do
    [ -s status ] && break
    sleep 0.25
  done
  [ "$(cat status 2>/dev/null)" = 0 ] || { echo "exit code: $(cat status 2>/dev/null || echo none)"; screen; exit 1; }

  expect_versions FIRMA1 "V 8.7B8 / V 4.3B8"
  expect_versions FIRMA2 "V 8.7B5 / V 4.3B5"
  expect_versions FIRMA3 "V 8.7B6 / V 4.3B6"
  expect_versions FIRMA4 "V 8.7B7 / V 4.3B7"
  [ "$(grep -c "^Corectiile nu au fost efectuate"$'\r' "$(journal)")" -eq 2 ] || { echo "not two declines"; exit 1; }
  expect_no_journal_line "Baza de date: FIRMA4"
  expect_journal_line "Baze de date parcurse:  1..."
  expect_journal_line "Baze de date nerezolvate:  2..."
}

screen() { tmux -L "$session" capture-pane -p -t "$session"; }
# Waits until the screen shows the text, or fails after half a minute.
wait_for() {
  for _ in $(seq 120); do
    screen | grep -qF "$1" && return 0
    sleep 0.25
  done
  echo "the screen never showed: $1"
  screen
  exit 1
}
keys() { tmux -L "$session" send-keys -t "$session" "$@"; }
