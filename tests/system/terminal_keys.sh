#!/usr/bin/env bash
# The terminal driver in a real terminal: tmux runs the small test program, sends it keys
# and mouse reports, and the codes it logs are compared with those the framework expects.
# Also: the glyphs on the screen, the shell's screen after the end, the terminal modes
# after a signal, and a run without a terminal.
set -uo pipefail
cd "$(dirname "$0")/../.."

program=""
for dir in "${RV_BUILD:-}" build/linux build/asan; do
  if [ -n "$dir" ] && [ -x "$dir/tests/terminal_keys" ]; then program="$PWD/$dir/tests/terminal_keys"; break; fi
done
if [ -z "$program" ]; then echo "terminal_keys is not built"; exit 1; fi
export ASAN_OPTIONS=detect_leaks=0

work=$(mktemp -d)
socket="rvkeys$$"
tmx() { tmux -L "$socket" "$@"; }
cleanup() { tmx kill-server 2>/dev/null; sleep 0.2; rm -rf "$work"; }
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

session=0
pane() { tmx capture-pane -p -t "s$session"; }
send() { tmx send-keys -t "s$session" "$@"; }

# Waits until the pane shows the text (up to 5 seconds).
wait_for() {
  for _ in $(seq 50); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed '$1'"
  pane
  return 1
}

# A new session with a shell whose locale is $1.
start_shell() {
  session=$((session + 1))
  tmx new-session -d -s "s$session" -x 100 -y 30 \
    "env -i PATH=$PATH HOME=$work TERM=tmux-256color LANG=$1 PS1='prompt> ' bash --norc --noprofile"
  wait_for 'prompt>'
}

run_program() {  # runs the program at the prompt, saving the shell's terminal modes around it
  send "stty -g > $work/modes.before; ASAN_OPTIONS=detect_leaks=0 $program $work/keys.log; echo EXIT=\$?; stty -g > $work/modes.after" Enter
  wait_for "READY"
}

# --- Keys: tmux key names and the codes they must give.
keys=(
  Up 5 Down 24 Left 19 Right 4 Home 1 End 6 PPage 18 NPage 3 IC 22 DC 7
  C-Up 397 C-Down 401 C-Left 26 C-Right 2 C-Home 29 C-End 23 C-PPage 31 C-NPage 30
  M-Up 408 M-Down 416 M-Left 411 M-Right 413
  F1 28 F2 -1 F5 -4 F9 -8 F10 -9 F11 -40 F12 -41
  S-F1 -10 S-F2 -11 S-F10 -19 C-F1 -20 C-F10 -29 M-F1 -30
  S-Up 425 S-Down 427 S-Left 424 S-Right 426 S-Home 430 S-End 431 S-IC 428 S-DC 429
  C-IC 402 C-DC 403 M-IC 418 M-DC 419
  Tab 9 BTab 271 Enter 13 BSpace 8 Space 32
  C-Enter 10 M-Enter 284 C-BSpace 127 M-BSpace 270
  C-a 513 C-c 515 C-q 529 C-s 531 C-w 535 C-y 537 C-z 538
  M-r 275 M-t 276 M-a 286 M-s 287 M-c 302 M-v 303 M-n 305 M-m 306
  x 120 '~' 126
)
mouse_reports=(
  $'\e[<0;5;3M' 1002 $'\e[<0;5;3m' 1003 $'\e[<0;5;3M' 1006 $'\e[<0;5;3m' 1003
  $'\e[<35;6;3M' 1001 $'\e[<2;6;3M' 1004 $'\e[<2;6;3m' 1005 $'\e[<64;6;3M' 1014 $'\e[<65;6;3M' 1015
)

start_shell C.UTF-8
run_program
expected=()
for ((i = 0; i < ${#keys[@]}; i += 2)); do
  send "${keys[i]}"
  expected+=("${keys[i + 1]}")
done
# A lone Esc comes through as Esc without waiting for another key.
send Escape
expected+=(27)
wait_for "KEY 27"
for ((i = 0; i < ${#mouse_reports[@]}; i += 2)); do
  send -l "${mouse_reports[i]}"
  expected+=("${mouse_reports[i + 1]}")
done
wait_for "KEY 1015"

# --- Glyphs: frames and control bytes as their code page 437 characters.
screen_text=$(pane)
for glyphs in "╔═════" "READY ►→↑♥" "nul esc←cr♪|" "╚═════"; do
  grep -qF -- "$glyphs" <<<"$screen_text" || fail "the screen lacks '$glyphs'"
done

# --- The end: the shell's screen comes back with the program's last output on it.
send q
expected+=(113)
wait_for "EXIT=0"
got=$(tr '\n' ' ' <"$work/keys.log")
want="${expected[*]} "
[ "$got" = "$want" ] || fail "key codes: got '$got', want '$want'"
after=$(pane)
grep -qF "Bye from the test" <<<"$after" || fail "the last output is not on the shell's screen"
grep -qF "READY" <<<"$after" && fail "the program's screen stayed after its end"
sleep 0.3
cmp -s "$work/modes.before" "$work/modes.after" || fail "terminal modes not restored after the end"

# --- Without UTF-8: the terminal's line drawing stands in for the frame (the capture shows
# the letters of the line-drawing set) and ASCII look-alikes for the other glyphs.
start_shell C
run_program
screen_text=$(pane)
for glyphs in "lqqqqq" "x READY >>^*" "x nul esc<cr*|"; do
  grep -qF -- "$glyphs" <<<"$screen_text" || fail "without UTF-8 the screen lacks '$glyphs'"
done
send q
wait_for "EXIT=0"

# --- A signal ends the program: the handler restores the terminal, then the signal kills.
for signal_and_status in TERM:143 HUP:129 SEGV:139 USR1:138 ALRM:142 XFSZ:153; do
  signal=${signal_and_status%:*}
  start_shell C.UTF-8
  run_program
  kill "-$signal" "$(pgrep -f "terminal_keys $work/keys.log")"
  wait_for "EXIT=${signal_and_status#*:}"
  sleep 0.3
  cmp -s "$work/modes.before" "$work/modes.after" || fail "terminal modes not restored after SIG$signal"
  grep -qF "╚═════" <<<"$(pane)" && fail "the program's screen stayed after SIG$signal"
done

# --- A signal that the program was started with ignored stays ignored.
start_shell C.UTF-8
send "trap '' USR2" Enter
run_program
kill -USR2 "$(pgrep -f "terminal_keys $work/keys.log")"
sleep 0.3
send q
wait_for "EXIT=0"

# --- A program whose stack runs out restores the terminal too.
start_shell C.UTF-8
run_program
send o
wait_for "EXIT=139"
sleep 0.3
cmp -s "$work/modes.before" "$work/modes.after" || fail "terminal modes not restored after the stack ran out"
grep -qF "╚═════" <<<"$(pane)" && fail "the program's screen stayed after the stack ran out"

# --- Without a terminal: no painting, output to standard output, end of input is Esc.
out=$(printf 'ab' | timeout 5 "$program" "$work/pipe.log")
status=$?
[ $status -eq 0 ] || fail "without a terminal the program ended with $status"
[ "$out" = $'\nBye from the test' ] && [ "$(printf '%s' "$out" | od -c | grep -c '033')" = 0 ] ||
  fail "without a terminal the output was '$out'"
[ "$(tr '\n' ' ' <"$work/pipe.log")" = "97 98 27 " ] || fail "piped keys: $(tr '\n' ' ' <"$work/pipe.log")"
timeout 5 "$program" "$work/closed.log" <&- >/dev/null || fail "with input closed the program did not end"

if [ $failures -eq 0 ]; then echo "terminal keys: all passed"; fi
[ $failures -eq 0 ]
