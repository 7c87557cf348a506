#!/usr/bin/env bash
# The protocol window in a real terminal (tmux), with fast screen output off
# so that every write reaches the terminal and the window's rows move with
# a scroll region: the build and the analysis of a chain end with their end
# line and wait for a key, the paging keys go back through the run, the
# frame stays whole, ESC during a run ends it at once, and the terminal's
# scroll region is whole again when the program ends.
# Usage: bash protocol_window.sh <path-to-korvante> <builddir>
set -u
name=protocol_window
program=${1:?usage: protocol_window.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

# Fast screen output off (the fourth setting after the help topic index).
fast_output_off

terms=120
write_chain "$terms" "$work/KETTE.KOR"

row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
# Rows 2 to 23 are the window's: each between the frame's two lines.
frame_whole() {
  local r line
  for ((r = 2; r <= 23; r++)); do
    line=$(screen | sed -n "${r}p")
    [[ $line == ║*║ ]] || return 1
  done
}

start_program
wait_for_main_menu || fail "the main menu did not appear"
keys l
wait_for "Dateiname:" 50 || fail "no load dialogue"
type_text KETTE.KOR
keys Enter
wait_for_main_menu || fail "the load did not return"

# The build.
keys m
wait_for "rstellen der Anfangsmatrix" 50 || fail "no matrix menu"
keys e
wait_for "Erstellen der Matrix" 50 || fail "no build confirmation"
keys Space
wait_for "Ende der Matrixerstellung ! < Taste >" 300 || fail "the build did not end with its end line"
[ "$(row 25)" = "Ende der Matrixerstellung ! < Taste >  < ↑ ↓ PgUp PgDn Home End > blättern" ] ||
  fail "row 25 at the end of the build: $(row 25)"
frame_whole || fail "the frame is broken at the end of the build"
screen | grep -qF "Alle T119 sind T120" || fail "the last premise is not in the window"
keys Home
wait_for "Liste der Begriffe:" 30 || fail "Home did not show the start of the build"
[ "$(row 2)" = "║        Liste der Begriffe:                                                   ║" ] ||
  fail "row 2 after Home: $(row 2)"
keys Down
wait_gone "Liste der Begriffe:" 30 || fail "Down did not move on"
keys PgDn
wait_for "3. Begriff: T3" 30 || fail "PgDn did not show the next page"
frame_whole || fail "the frame is broken after paging"
keys End
wait_for "Alle T119 sind T120" 30 || fail "End did not show the end of the build"
keys Space
wait_for "rstellen der Anfangsmatrix" 50 || fail "a key did not close the window"
keys Escape
wait_for_main_menu || fail "no main menu after the build"

# The analysis, on to its end.
keys a
wait_for "Ende der Analyse ! < Taste >" 600 || fail "the analysis did not end with its end line"
frame_whole || fail "the frame is broken at the end of the analysis"
screen | grep -qF "        Ende der Analyse !" || fail "the window does not show the protocol's end line"
keys PgUp PgUp
wait_for "weil:" 30 || fail "PgUp did not go back into the derivations"
frame_whole || fail "the frame is broken after PgUp"
keys Escape
wait_for_main_menu || fail "ESC did not close the window"

# ESC while the analysis writes (of a matrix built again, so that it has
# all its derivations to write): the run ends at once, no key needed.
keys m
wait_for "rstellen der Anfangsmatrix" 50 || fail "no matrix menu"
keys e
wait_for "Erstellen der Matrix" 50 || fail "no build confirmation"
keys Space
wait_for_run_end "rstellen der Anfangsmatrix" 300 || fail "the second build did not end"
keys Escape
wait_for_main_menu || fail "no main menu after the second build"
keys a
wait_for "weil:" 100 || fail "the analysis did not start again"
screen | grep -qF "Ende der Analyse" && fail "the analysis ended too soon to be stopped"
keys Escape
wait_for_main_menu 50 || fail "ESC during the analysis did not end it"
screen | grep -qF "< Taste >" && fail "the window waited after ESC"

# The whole pane scrolls again once the program has ended.
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation"
keys x
expect_restored 0 "end"
[ "$(tmux -L "$socket" display -p -t e2e '#{scroll_region_upper},#{scroll_region_lower}')" = "0,24" ] ||
  fail "the scroll region was left set"
echo "e2e $name: ok"
exit 0
