#!/usr/bin/env bash
# Derivations in the real program in a real terminal (tmux): SORITES.KOR
# built and analysed, the does-it-follow screen shows the nested steps of
# "Alle Pudel sind Lebewesen", and ENTER in the conclusion viewer shows the
# same derivation; ESC returns to the same line of the list.
# Usage: bash derivation.sh <path-to-korvante> <builddir>
set -u
name=derivation
program=${1:?usage: derivation.sh <path-to-korvante> <builddir>}
build=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.bash"
e2e_setup
cp "$here"/../../examples/SORITES.KOR "$work/" || fail "no example to copy"


start_program
wait_for_main_menu || fail "no main menu"
press l "Dateiname"
type_text SORITES.KOR
press Enter "Version 1.3"
# The protocol into the file: the build waits for nothing, the analysis
# only on its closing line.
press p "rotokoll auf   DATEI"
press m "E rstellen der Anfangsmatrix"
press e "Abbruch der Funktion"
press x "E rstellen der Anfangsmatrix"
press Escape "Version 1.3"
press a "Analyse beendet: 6 Schlüsse, kein Widerspruch - Protokoll in KORVANTE.PRO"
press Enter "Version 1.3"

press f "Satz: ....."
type_text "alle pudel sind lebewesen"
press Enter "Die Analyse hat ihn hergeleitet."
[ "$(row 10)" = "Alle Pudel sind Lebewesen   (Regel 1.3)" ] || fail "row 10: $(row 10)"
[ "$(row 12)" = "      Alle Pudel sind Säugetiere   (Regel 1.3)" ] || fail "row 12: $(row 12)"
[ "$(row 13)" = "         Alle Pudel sind Hunde   (Prämisse 1)" ] || fail "row 13: $(row 13)"
press n "< N > Baum"
[ "$(row 10)" = "1. Alle Pudel sind Hunde              Prämisse 1" ] || fail "numbered row 10: $(row 10)"
press r "Regel 1.3: Alle M sind P, Alle S sind M, also Alle S sind P"
press Space "< N > Baum"
press Escape "Version 1.3"

press b "K onklusionen einsehen"
press k "1. Konklusion: Alle Pudel sind Pudel"
for _ in $(seq 11); do keys Down; done
wait_for "  12. Konklusion: Alle Pudel sind Lebewesen" 50 || fail "line 12 not highlighted"
press Enter "Herleitung einer Konklusion"
[ "$(row 3)" = "12. Konklusion: Alle Pudel sind Lebewesen" ] || fail "row 3: $(row 3)"
[ "$(row 11)" = "   Alle Wirbeltiere sind Lebewesen   (Prämisse 4)" ] || fail "row 11: $(row 11)"
press Escape "< ENTER > Herleitung"
[ "$(row 12)" = "  12. Konklusion: Alle Pudel sind Lebewesen" ] || fail "not back at line 12: $(row 12)"
press Escape "K onklusionen einsehen"
press Escape "Version 1.3"

keys Escape
wait_for "Programmabbruch" 50 || fail "no exit question"
keys Enter
expect_restored 0 "exit"
echo "e2e $name: ok"
