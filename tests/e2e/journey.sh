#!/usr/bin/env bash
# A whole user journey with the real program in a real terminal (tmux): in
# an empty working folder, enter a term situation through the editors,
# build and analyse on the screen and into the protocol file, view the
# file, save, quit; start again, load, build and analyse into the file once
# more, quit. Both sessions' KORVANTE.PRO must equal the expected bytes
# (journey_expected.PRO) apart from the date and time line of each header.
# Usage: bash journey.sh <path-to-korvante> <builddir>
set -u
name=journey
program=${1:?usage: journey.sh <path-to-korvante> <builddir>}
build=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.bash"
e2e_setup

# Types a text into the line editor and ends it with ENTER.
enter() {
  type_text "$1"
  keys Enter
}

# Builds the matrix from the matrix menu's entry and waits for its end.
build_matrix() {
  keys m
  wait_for "rstellen der Anfangsmatrix" 50 || fail "no matrix menu"
  keys e
  wait_for "Erstellen der Matrix" 50 || fail "no build confirmation"
  keys Space
  wait_gone "Abbruch der Funktion" 50 || fail "the build did not start"
  wait_for_run_end "rstellen der Anfangsmatrix" 300 || fail "the build did not end"
  keys Escape
  wait_for_main_menu || fail "no main menu after the build"
}

# On the screen the run's window waits at its end; on the file the line
# that says what the run found ($1), until ENTER.
analyse() {
  keys a
  wait_gone "Version 1.3" 50 || fail "the analysis did not start"
  if [ $# -gt 0 ]; then
    wait_for "$1" 600 || fail "the analysis did not end with \"$1\""
    keys Enter
  else
    wait_for_run_end "onfiguration ändern" 600 || fail "the analysis did not end"
  fi
  wait_for_main_menu || fail "no main menu after the analysis"
}
file_line="Analyse beendet: 13 Schlüsse, kein Widerspruch - Protokoll in KORVANTE.PRO"

to_file() {
  keys p
  wait_for "DATEI KORVANTE.PRO" 50 || fail "the protocol target is not the file"
}

quit() {
  keys Escape
  wait_for "Programmabbruch" 50 || fail "no exit confirmation"
  keys x
  expect_restored 0 "$1"
}

# --- First session: entry, build, analysis, viewer, save.
start_program
wait_for_main_menu || fail "the main menu did not appear"
keys b
wait_for "öschen der Begriffslage" 50 || fail "no term situation menu"
keys b
wait_for "1. Begriff:" 50 || fail "no term editor"
keys Enter
wait_for "> Zurück" 50 || fail "no definition editor"
enter MENSCH
wait_for "1. Begriff: MENSCH" 50 || fail "MENSCH was not entered"
n=2
for term in LEBEWESEN SOKRATES TIER WESEN; do
  keys w
  wait_for "$n. Begriff: ....." 50 || fail "no insertion for $term"
  enter "$term"
  wait_for "$n. Begriff: $term" 50 || fail "$term was not entered"
  [ "$term" = SOKRATES ] && keys i && wait_for "SOKRATES        I" 50
  n=$((n + 1))
done
# WESEN is MENSCH VEL TIER, the components typed in small letters.
keys v
wait_for "> Liste der Begriffe" 50 || wait_for "> Zurück" 50 || fail "no definition editor for VEL"
keys Enter
wait_for "Liste der Begriffe" 50 || fail "no component editor"
enter mensch
enter tier
wait_for "MENSCH       VEL TIER" 50 || fail "the VEL definition was not stored"
keys Escape
wait_for "öschen der Begriffslage" 50 || fail "the term editor did not end"

keys p
wait_for "1. Prämisse:" 50 || fail "no premise editor"
keys Enter
wait_for "> Begriffsliste" 50 || fail "no premise line editor"
enter "Alle MENSCH sind LEBEWESEN"
wait_for "Prämisse: Alle MENSCH sind LEBEWESEN" 50 || fail "premise 1 was not entered"
n=2
for premise in "Alle SOKRATES sind MENSCH" "alle tier sind lebewesen"; do
  keys w
  wait_for "$n. Prämisse: ....." 50 || fail "no insertion of premise $n"
  enter "$premise"
  wait_for "$n. Prämisse: Alle" 50 || fail "premise $n was not entered"
  n=$((n + 1))
done
keys Escape
wait_for "öschen der Begriffslage" 50 || fail "the premise editor did not end"
keys Escape
wait_for_main_menu || fail "no main menu after the entry"

build_matrix
analyse
to_file
build_matrix
analyse "$file_line"

keys o
wait_for "/ Suchen N weiter" 50 || fail "no protocol viewer"
wait_for "Erstellen der Anfangsmatrix:" 50 || fail "the viewer does not show the protocol"
keys Escape
wait_for_main_menu || fail "no main menu after the viewer"

keys s
wait_for "Dateiname:" 50 || fail "no save dialogue"
enter TEST
wait_for_main_menu || fail "no main menu after saving"
[ -f "$work/TEST.KOR" ] || fail "TEST.KOR was not saved"
quit "the first session"
cp "$work/KORVANTE.PRO" "$work/first.PRO" || fail "the first session wrote no protocol file"

# --- Second session: load, build, analysis into the file.
start_program
wait_for_main_menu || fail "the main menu did not appear again"
[ -e "$work/KORVANTE.PRO" ] && fail "the old protocol file was not deleted at the start"
keys l
wait_for "Dateiname:" 50 || fail "no load dialogue"
enter TEST.KOR
wait_for_main_menu || fail "no main menu after loading"
to_file
build_matrix
analyse "$file_line"
quit "the second session"

# The date and time line of each header is the only line that may differ.
undated() { sed -E 's/^ *[ 0-9][0-9]\.[0-9]{2}\.[0-9]{4}   [ 0-9][0-9]:[0-9]{2}\r$/<date>\r/' "$1"; }
for session in first.PRO KORVANTE.PRO; do
  cmp -s <(undated "$work/$session") <(undated "$here/journey_expected.PRO") ||
    fail "$session differs from journey_expected.PRO: $(diff <(undated "$work/$session" | tr -d '\r') \
      <(undated "$here/journey_expected.PRO" | tr -d '\r') | head -20)"
done

echo "e2e $name: ok"
exit 0
