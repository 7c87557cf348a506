#!/usr/bin/env bash
# Two programs in one folder (two tmux panes): the first writes the protocol
# of a build and an analysis into KORVANTE.PRO; the second, started while
# the first runs, says that another program works there, neither deletes
# nor writes the file (T and the file target refused, its own analysis on
# the screen), and the first one's O still shows its protocol.
# Usage: bash shared_folder.sh <path-to-korvante> <builddir>
set -u
name=shared_folder
program=${1:?usage: shared_folder.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

write_chain 6 "$work/KETTE.KOR"

# Loads the chain and builds its matrix; $1 is the text the end of the
# build brings (the matrix menu, or on the screen the run's end line).
load_and_build() {
  keys l
  wait_for "Dateiname:" 50 || fail "$pane: no load dialogue"
  type_text KETTE.KOR
  keys Enter
  wait_for_main_menu || fail "$pane: the load did not return"
  keys m
  wait_for "rstellen der Anfangsmatrix" 50 || fail "$pane: no matrix menu"
  keys e
  wait_for "Erstellen der Matrix" 50 || fail "$pane: no build confirmation"
  keys Space
  wait_for_run_end "rstellen der Anfangsmatrix" 300 || fail "$pane: the build did not end"
  keys Escape
  wait_for_main_menu || fail "$pane: no main menu after the build"
}

# The first program: protocol to the file.
start_program
wait_for_main_menu || fail "the first program's main menu did not appear"
press p "DATEI KORVANTE.PRO"
load_and_build
keys a
wait_gone "egriffslage eingeben" 50 || fail "the first program's analysis did not start"
wait_for_main_menu 300 || fail "the first program's analysis did not end"
grep -qF "Ende der Analyse" "$work/KORVANTE.PRO" || fail "the first program's analysis is not in KORVANTE.PRO"
cp "$work/KORVANTE.PRO" "$work/first.txt"

# The second program, in the same folder.
tmux -L "$socket" new-session -d -x 80 -y 25 -s second \
  "cd '$work' && LC_ALL=C.UTF-8 exec '$program'" || fail "no second pane"
pane=second
wait_for "Ein anderes KORVANTE arbeitet in diesem Verzeichnis mit KORVANTE.PRO !" 100 ||
  fail "the second program did not say that another one works in the folder"
screen | grep -qF "Dieses KORVANTE schreibt die Protokolldatei nicht und löscht sie nicht." ||
  fail "the notice does not say what it means"
cmp -s "$work/KORVANTE.PRO" "$work/first.txt" || fail "the second start changed KORVANTE.PRO"
keys Enter
wait_for_main_menu || fail "the second program's main menu did not appear"
row 16 | grep -qF "BILDSCHIRM" || fail "the second program's target: $(row 16)"
keys t
wait_for "Die Protokolldatei wird nicht gelöscht !" 50 || fail "T was not refused"
keys Enter
wait_for_main_menu || fail "no main menu after T"
keys p
wait_for "Das Protokoll kann nicht in die Datei KORVANTE.PRO gehen !" 50 || fail "the file target was not refused"
keys Enter
wait_for_main_menu || fail "no main menu after P"
row 16 | grep -qF "BILDSCHIRM" || fail "the second program's target after P: $(row 16)"
# Its own build and analysis go to the screen only.
load_and_build
keys a
wait_for "Ende der Analyse ! < Taste >" 300 || fail "the second program's analysis did not end on the screen"
keys Space
wait_for_main_menu || fail "no main menu after the second program's analysis"
cmp -s "$work/KORVANTE.PRO" "$work/first.txt" || fail "the second program wrote into KORVANTE.PRO"
keys Escape
wait_for "Programmabbruch" 50 || fail "the second program offers no exit"
keys x
for ((i = 0; i < 50; i++)); do
  tmux -L "$socket" has-session -t second 2>/dev/null || break
  sleep 0.1
done

# The first program's O still shows its protocol, from its start to its end.
pane=e2e
keys o
wait_for "KORVANTE" 50 || fail "O shows nothing"
screen | grep -qF "Datei nicht gefunden" && fail "the first program's protocol file is gone"
screen | grep -qF "Liste der Begriffe:" || fail "O does not show the start of the protocol"
keys End
wait_for "Ende der Analyse" 50 || fail "O does not show the end of the analysis"
keys Escape
wait_for_main_menu || fail "no main menu after O"
# The first program still writes to its file.
keys a
wait_gone "egriffslage eingeben" 50 || fail "the first program's second analysis did not start"
wait_for_main_menu 300 || fail "the first program's second analysis did not end"
[ "$(stat -c %s "$work/KORVANTE.PRO")" -gt "$(stat -c %s "$work/first.txt")" ] ||
  fail "the first program's second analysis did not reach KORVANTE.PRO"
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation"
keys x
expect_restored 0 "end"
echo "e2e $name: ok"
exit 0
