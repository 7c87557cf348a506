#!/usr/bin/env bash
# A terminal made smaller than 80 x 25 and back (tmux resize-window): the
# notice to enlarge it, then exactly the screen that was there before, in
# the term editor with a highlighted line and the key legend. Then a start
# in 80 x 24, whose size request tmux ignores: the notice names the sizes.
# Usage: bash resize.sh <path-to-korvante> <builddir>
set -u
name=resize
program=${1:?usage: resize.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

start_program
wait_for_main_menu || fail "the main menu did not appear"
keys b
wait_for "öschen der Begriffslage" 50 || fail "no term situation menu"
keys b
wait_for "1. Begriff:" 50 || fail "no term editor"
keys Enter
wait_for "Zurück" 50 || fail "no definition editor"
type_text SOKRATES
keys Enter
wait_for "1. Begriff: SOKRATES" 50 || fail "the term was not entered"
keys i
wait_for "SOKRATES        I" 50 || fail "the status was not switched"
sleep 0.3
# With colours: the highlight and the inverse key names must come back too.
coloured() { tmux -L "$socket" capture-pane -p -e -t e2e 2>/dev/null; }
before=$(coloured)

for size in "60 20" "80 24" "79 25"; do
  set -- $size
  tmux -L "$socket" resize-window -t e2e -x "$1" -y "$2"
  wait_for "Bitte das Terminal auf mindestens 80 × 25" 50 || fail "no notice at $1 x $2"
  tmux -L "$socket" resize-window -t e2e -x 80 -y 25
  wait_gone "Bitte das Terminal" 50 || fail "the notice stayed after $1 x $2"
  sleep 0.3
  [ "$(coloured)" = "$before" ] || fail "the screen after $1 x $2 differs from the one before"
done

# The program still takes keys as before.
keys Escape
wait_for "öschen der Begriffslage" 50 || fail "ESC after the resizes did not leave the editor"
keys Escape
wait_for_main_menu || fail "no main menu"
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation"
keys j
expect_restored 0 "after the resizes"

# Started in 80 x 24 (the common size, or 80 x 25 less tmux's status line):
# the program asks for 80 x 25, tmux ignores the request, and the notice
# says the size there is and the size needed.
tmux -L "$socket" resize-window -t e2e -x 80 -y 24
start_program
wait_for "Das Terminal hat 80 × 24 Zeichen; gebraucht werden 80 × 25." 50 ||
  fail "no notice with the sizes at 80 x 24"
screen | grep -qF "Bitte das Terminal auf mindestens 80 × 25 Zeichen" || fail "no request to enlarge"
tmux -L "$socket" resize-window -t e2e -x 100 -y 24
wait_for "Das Terminal hat 100 × 24 Zeichen; gebraucht werden 80 × 25." 50 ||
  fail "the notice did not follow the size"
wait_for "ESC oder q beendet das Programm." 10 || fail "the notice does not say how to leave"
tmux -L "$socket" resize-window -t e2e -x 80 -y 25
wait_for_main_menu || fail "no main menu at 80 x 25 after starting at 80 x 24"
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation after starting at 80 x 24"
keys x
expect_restored 0 "after starting at 80 x 24"

# Started too small, q ends the program at once: nothing was entered.
tmux -L "$socket" resize-window -t e2e -x 80 -y 24
start_program
wait_for "ESC oder q beendet das Programm." 50 || fail "no way out named at 80 x 24"
keys q
expect_restored 0 "q at the size notice"

# Ctrl-C too, the habit of a terminal.
start_program
wait_for "ESC oder q beendet das Programm." 50 || fail "no way out named at 80 x 24"
keys C-c
expect_restored 0 "Ctrl-C at the size notice"

echo "e2e $name: ok"
exit 0
