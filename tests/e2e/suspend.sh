#!/usr/bin/env bash
# Ctrl-Z and a stop sent from outside, in an interactive shell with job
# control (tmux): the shell comes back with the terminal in its normal
# modes and the program's screen gone; `fg` brings back the screen exactly
# as it was, and the program goes on taking keys.
# Usage: bash suspend.sh <path-to-korvante> <builddir>
set -u
name=suspend
program=${1:?usage: suspend.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e \
  "cd '$work' && PS1='prompt\$ ' TERM=xterm-256color LC_ALL=C.UTF-8 bash --norc --noprofile -i" || fail "tmux did not start"
tmux -L "$socket" set-option -g status off >/dev/null 2>&1
wait_for 'prompt$' 50 || fail "no shell prompt"
type_text "'$program'"
keys Enter
wait_for_main_menu || fail "the main menu did not appear"
keys b
wait_for "öschen der Begriffslage" 50 || fail "no term situation menu"
sleep 0.3
coloured() { tmux -L "$socket" capture-pane -p -e -t e2e 2>/dev/null; }
before=$(coloured)

# The program is the child of the pane's shell (other tests may run the same binary).
shell_pid=$(tmux -L "$socket" display-message -p -t e2e '#{pane_pid}')
pid=$(pgrep -P "$shell_pid" -x "$(basename "$program" | cut -c1-15)") || fail "no process of the program"
for how in ctrl-z tstp; do
  if [ "$how" = ctrl-z ]; then keys C-z; else kill -s TSTP "$pid"; fi
  wait_for "Stopped" 50 || fail "$how: the shell did not report the stop"
  screen | grep -qF "öschen der Begriffslage" && fail "$how: the program's screen stayed"
  type_text "stty -a > stty.txt; clear"
  keys Enter
  for ((i = 0; i < 50; i++)); do [ -s "$work/stty.txt" ] && break; sleep 0.1; done
  for mode in icanon echo icrnl isig iexten; do
    grep -qE "(^|[[:space:]])$mode([[:space:]]|$)" "$work/stty.txt" || fail "$how: stopped with the terminal without $mode"
  done
  rm -f "$work/stty.txt"
  type_text "fg"
  keys Enter
  wait_for "öschen der Begriffslage" 50 || fail "$how: fg did not bring the screen back"
  sleep 0.3
  [ "$(coloured)" = "$before" ] || fail "$how: the screen after fg differs from the one before"
done

# Keys act as before: back to the main menu and out.
keys Escape
wait_for_main_menu || fail "ESC after fg did not reach the main menu"
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation"
keys x
# The status of the job that fg waited for.
wait_gone "Programmabbruch" 50 || fail "the program did not end"
sleep 0.3
type_text 'echo "EXIT=$?" > exit.txt'
keys Enter
for ((i = 0; i < 50; i++)); do [ -s "$work/exit.txt" ] && break; sleep 0.1; done
grep -qx "EXIT=0" "$work/exit.txt" 2>/dev/null || fail "exit code: $(cat "$work/exit.txt" 2>/dev/null)"

echo "e2e $name: ok"
exit 0
