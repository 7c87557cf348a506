#!/usr/bin/env bash
# Ending signals in a real terminal (tmux): SIGTERM, SIGHUP and SIGINT while
# the main menu waits for a key and while an analysis writes its protocol to
# the screen. Each time the program ends with exit code 0 and the terminal
# is back in its normal modes (read with stty in the same pane).
# Usage: bash signals.sh <path-to-korvante> <builddir>
set -u
name=signals
program=${1:?usage: signals.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

# Fast screen output off: every protocol write reaches the terminal, so the
# analysis below is still writing when the signal comes.
fast_output_off

# A long chain of terms: the analysis derives for a long while.
terms=300
write_chain "$terms" "$work/KETTE.KOR"

for sig in TERM HUP INT; do
  # While the main menu waits.
  start_program
  wait_for_main_menu || fail "SIG$sig at the menu: the main menu did not appear"
  kill -s "$sig" "$(cat "$work/pid")"
  expect_restored 0 "SIG$sig at the menu"

  # While the analysis writes to the screen.
  start_program
  wait_for_main_menu || fail "SIG$sig in a run: the main menu did not appear"
  keys l
  wait_for "Dateiname:" 50 || fail "SIG$sig in a run: no load dialogue"
  type_text KETTE.KOR
  keys Enter
  wait_for_main_menu || fail "SIG$sig in a run: the load did not return"
  keys m
  wait_for "rstellen der Anfangsmatrix" 50 || fail "SIG$sig in a run: no matrix menu"
  keys e
  wait_for "Erstellen der Matrix" 50 || fail "SIG$sig in a run: no build confirmation"
  keys Space
  wait_gone "Erstellen der Matrix" 50 || fail "SIG$sig in a run: the build did not start"
  wait_for_run_end "rstellen der Anfangsmatrix" 600 || fail "SIG$sig in a run: the build did not end"
  keys Escape
  wait_for_main_menu || fail "SIG$sig in a run: no main menu after the build"
  keys a
  wait_for "weil:" 300 || fail "SIG$sig in a run: the analysis derived nothing"
  sleep 0.3
  screen | grep -qF "Ende der Analyse" && fail "SIG$sig in a run: the analysis ended too soon to be interrupted"
  kill -s "$sig" "$(cat "$work/pid")"
  expect_restored 0 "SIG$sig in a run"
done

echo "e2e $name: ok"
exit 0
