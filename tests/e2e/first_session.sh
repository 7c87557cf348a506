#!/usr/bin/env bash
# The first session of docs/tutorial.md, key by key, in the real program in
# a real terminal (tmux), in a working folder prepared as `make run` prepares
# run/ (help file, configuration, examples). Each numbered step below is the
# tutorial's step of the same number; every key the tutorial names is sent
# here, and nothing else.
# Usage: bash first_session.sh <path-to-korvante> <builddir>
set -u
name=first_session
program=${1:?usage: first_session.sh <path-to-korvante> <builddir>}
build=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.bash"
e2e_setup
cp "$here"/../../examples/*.KOR "$work/" || fail "no examples to copy"

# One key, then the screen text that shows it took effect.
# The main menu, within $1 tenths of a second; a message that waits for a
# key would need a key the tutorial does not name.
main_menu() {
  local i
  for ((i = 0; i < ${1:-100}; i++)); do
    main_menu_shown && return 0
    screen | grep -qF "< ENTER >" && fail "a message instead of the main menu"
    sleep 0.1
  done
  return 1
}
# Typed text: one chunk, as a user's fingers would type it.
type_in() {
  type_text "$1"
  wait_for "$1" 50 || fail "\"$1\" was not echoed"
}

# 1. The main menu appears.
start_program
main_menu || fail "1: the main menu did not appear"

# 2. The term editor: Menschen, Sterblich, Griechen.
press b "öschen der Begriffslage"
press b "1. Begriff:"
press Enter "1. Begriff: ....."
type_in Menschen
press Enter "1. Begriff: Menschen"
press w "2. Begriff: ....."
type_in Sterblich
press Enter "2. Begriff: Sterblich"
press w "3. Begriff: ....."
type_in Griechen
press Enter "3. Begriff: Griechen"
press Escape "öschen der Begriffslage"

# 3. The premise editor: the two premises, spelled as the terms are.
press p "1. Prämisse:"
press Enter "1. Prämisse: ....."
type_in "alle griechen sind menschen"
press Enter "1. Prämisse: Alle Griechen sind Menschen"
press w "2. Prämisse: ....."
type_in "alle menschen sind sterblich"
press Enter "2. Prämisse: Alle Menschen sind Sterblich"
press Escape "öschen der Begriffslage"
keys Escape
main_menu || fail "3: no main menu after the premises"

# 4. The protocol goes into the file.
press p "DATEI KORVANTE.PRO"

# 5. The initial matrix; row 3, column 1 holds 4.
press m "rstellen der Anfangsmatrix"
press e "Abbruch der Funktion:  Erstellen der Matrix"
keys Enter
wait_gone "Abbruch der Funktion" 50 || fail "5: the build did not start"
wait_for "rstellen der Anfangsmatrix" 300 || fail "5: the build did not end"
press s "Beg.liste"
screen | grep -qE "│   3 ║   4 │     │   6 │" || fail "5: row 3 of the matrix is not 4, empty, 6"
press Escape "rstellen der Anfangsmatrix"
keys Escape
main_menu || fail "5: no main menu after the matrix"

# 6. The analysis; its line at the end, ENTER back to the main menu.
keys a
wait_gone "Version 1.3" 50 || fail "6: the analysis did not start"
wait_for "Analyse beendet: 1 Schluss, kein Widerspruch - Protokoll in KORVANTE.PRO" 600 ||
  fail "6: the analysis did not end with its line"
keys Enter
main_menu || fail "6: no main menu after the analysis"

# 7. The protocol file, searched for the rule.
press o "/ Suchen N weiter"
press / "Suchen nach:"
type_in "regel 1.3"
keys Enter
wait_for "/ Suchen N weiter" 50 || fail "7: the legend did not come back after the search"
page=$(screen)
[ "$(sed -n 4p <<<"$page" | sed 's/ *$//')" = "               Nach Regel 1.3:" ] ||
  fail "7: the rule is not in row 4, below three rows of what leads to it"
grep -qx "                     Alle Griechen sind Sterblich *" <<<"$page" || fail "7: no conclusion"
grep -q "weil: Alle Griechen sind Menschen" <<<"$page" || fail "7: no first ground"
grep -q "und: Alle Menschen sind Sterblich" <<<"$page" || fail "7: no second ground"
keys Escape
main_menu || fail "7: no main menu after the viewer"

# 8. The conclusions, the last one the syllogism's; the result terms.
press b "öschen der Begriffslage"
press k "6. Konklusion: Alle Griechen sind Sterblich"
screen | grep -q "7. Konklusion" && fail "8: more conclusions than six"
press Escape "öschen der Begriffslage"
press e "3. Begriff: Griechen"
press Escape "öschen der Begriffslage"
keys Escape
main_menu || fail "8: no main menu after the results"

# 9. Saved as GRIECHEN.KOR.
press s "Dateiname:"
type_in GRIECHEN
keys Enter
main_menu || fail "9: no main menu after saving"
[ -f "$work/GRIECHEN.KOR" ] || fail "9: GRIECHEN.KOR was not saved"

# 10. The file picker; ENTER loads the first name, BARBARA.KOR, whose
# premises come in the other order.
press l "Dateiname: *.KOR"
press Enter "BARBARA .KOR"
keys Enter
main_menu || fail "10: no main menu after loading"
press b "öschen der Begriffslage"
press p "1. Prämisse: Alle Menschen sind Sterblich"
press Escape "öschen der Begriffslage"
keys Escape
main_menu || fail "10: no main menu after the premises"

# 11. ESC, then ENTER: the program ends.
press Escape "Programmabbruch"
keys Enter
expect_restored 0 "11: the end"

echo "e2e $name: ok"
exit 0
