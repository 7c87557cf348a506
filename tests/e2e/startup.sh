#!/usr/bin/env bash
# Start-up and exit of the real program in a real terminal (tmux): the main
# menu appears, ESC ESC returns to it, ESC x ends the program with exit
# code 0, and the terminal is back in its normal modes afterwards.
# Usage: bash startup.sh <path-to-korvante> <builddir>
set -u

name=startup
program=${1:?usage: startup.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"

e2e_setup
start_program

wait_for_main_menu || fail "the main menu did not appear"
screen | grep -qF "╔════" || fail "box drawing characters are not shown"
screen | grep -qF "ändern" || fail "umlauts are not shown"

# Raw mode while the program runs: the control keys it uses must arrive.
tty=$(tmux -L "$socket" display-message -p -t e2e '#{pane_tty}')
raw=$(stty -a -F "$tty" 2>/dev/null) || fail "cannot read the modes of $tty"
for mode in -icanon -echo -ixon -isig -iexten; do
  grep -qE "(^|[[:space:]])$mode([[:space:]]|$)" <<<"$raw" || fail "raw mode lacks $mode"
done
for cc in discard lnext; do
  grep -qE "$cc = <undef>" <<<"$raw" || fail "$cc is still a control character"
done

# Too small a terminal gets the notice; the screen returns when it grows.
tmux -L "$socket" resize-window -t e2e -x 60 -y 20
wait_for "Bitte das Terminal auf mindestens 80 × 25" 50 || fail "no notice in a small terminal"
tmux -L "$socket" resize-window -t e2e -x 100 -y 30
wait_for_main_menu || fail "the main menu did not return after enlarging"
tmux -L "$socket" resize-window -t e2e -x 80 -y 25

keys Escape
wait_for "Programmabbruch" 50 || fail "ESC did not ask for the exit confirmation"
keys Escape
wait_for_main_menu || fail "ESC ESC did not return to the main menu"
screen | grep -qF "Programmabbruch" && fail "the main menu was not redrawn after ESC ESC"

# ESC and x in one write would be Alt+X: the x comes once the question is shown.
keys Escape
wait_for "Programmabbruch" 50 || fail "ESC did not ask for the exit confirmation again"
keys x
expect_restored 0 "ESC x"

echo "e2e startup: ok"
exit 0
