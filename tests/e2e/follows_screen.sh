#!/usr/bin/env bash
# The "does it follow" screen in the real program in a real terminal (tmux):
# BARBARA.KOR loaded, one sentence that follows, one that does not (with
# its countermodel table), help with F1, ENTER for the next sentence, ESC
# back to the main menu, which shows the new item in row 11.
# Usage: bash follows_screen.sh <path-to-korvante> <builddir>
set -u
name=follows_screen
program=${1:?usage: follows_screen.sh <path-to-korvante> <builddir>}
build=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.bash"
e2e_setup
cp "$here"/../../examples/BARBARA.KOR "$work/" || fail "no example to copy"

# Row $1 (1-based) of the screen.

start_program
wait_for_main_menu || fail "no main menu"
[ "$(row 11)" = " F olgerung prüfen ( Herleitung / Gegenmodell )" ] || fail "row 11: $(row 11)"

press l "Dateiname"
type_text BARBARA.KOR
press Enter "Version 1.3"

press f "Satz: ....."
type_text "alle griechen sind sterblich"
press Enter "Der Satz folgt aus der Begriffslage !"
[ "$(row 3)" = "Satz: Alle Griechen sind Sterblich" ] || fail "row 3: $(row 3)"
wait_for "es lief keine Analyse !" 10 || fail "no word on the missing analysis"
press F1 "Hilfstexte"
press Escape "Der Satz folgt aus der Begriffslage !"

press Enter "Satz: alle griechen sind sterblich...."
type_text "Einige Griechen sind Sterblich"
press Enter "Der Satz folgt nicht, sein Gegenteil auch nicht: er ist offen !"
wait_for "    Begriff        3 x" 10 || fail "no countermodel table"
row=$(screen | grep -n "  3 Griechen" | head -1 | cut -d: -f1)
[ -n "$row" ] || fail "no row for Griechen"
[[ "$(row "$row")" != *X* ]] || fail "Griechen is not empty: $(row "$row")"
wait_for "falsch       Satz: Einige Griechen sind Sterblich" 10 || fail "the sentence is not marked false"

press Escape "Version 1.3"
[ "$(row 11)" = " F olgerung prüfen ( Herleitung / Gegenmodell )" ] || fail "row 11 after ESC: $(row 11)"

keys Escape
wait_for "Programmabbruch" 50 || fail "no exit question"
keys Enter
expect_restored 0 "exit"
echo "e2e $name: ok"
