#!/usr/bin/env bash
# Keys of a real terminal (tmux) that must not act as something else:
# Alt+letter (ESC and the letter in one write) and an arrow key whose ESC
# came alone never end the program at the main menu or its exit question;
# 140 digits at the matrix's direct-edit prompt (row 25, column 33) stay in
# their field and change nothing else on the screen; pasted text goes only
# into an open field (a line break is Enter) and never acts as menu keys;
# bracketed paste is switched off again at the end and on SIGTERM.
# Usage: bash keys.sh <path-to-korvante> <builddir>
set -u
name=keys
program=${1:?usage: keys.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

# Three terms, T1 to T3, with "Alle T1 sind T2" and "Alle T2 sind T3".
{
  printf '%s\r\n' 3 0 2 0
  for i in 1 2 3; do
    printf 'T%s\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n' "$i"
  done
  printf '\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n'
  printf 'T1\r\nT2\r\n4\r\nT2\r\nT3\r\n4\r\n\r\n\r\n0\r\n'
} >"$work/DREI.KOR"

still_running() { [ ! -f "$work/exit.txt" ]; }
capture_output() {
  tmux -L "$socket" pipe-pane -t e2e 2>/dev/null
  : >"$work/out.bin"
  tmux -L "$socket" pipe-pane -t e2e "cat >> '$work/out.bin'" || fail "no pipe-pane"
}
# The last bracketed-paste switch the program sent is the one that ends it.
paste_mode_left_off() {
  local last
  last=$(grep -ao $'\e\\[?2004[hl]' "$work/out.bin" | tail -n 1)
  [ "$last" = $'\e[?2004l' ]
}

start_program
wait_for_main_menu || fail "the main menu did not appear"

# Alt+B at the main menu, then at the exit question.
keys M-b
sleep 0.5
still_running && main_menu_shown || fail "Alt+B at the main menu left it"
keys Escape
wait_for "Programmabbruch" 30 || fail "ESC did not ask"
keys M-b
sleep 0.5
still_running || fail "Alt+B at the exit question ended the program"
row 1 | grep -qF "Programmabbruch" || fail "Alt+B at the exit question left it"
keys Escape
wait_for_main_menu 30 || fail "ESC at the exit question did not return"

# An arrow key whose ESC came 300 ms before the rest: the ESC asks, the
# rest does not answer.
keys Escape
sleep 0.3
type_text "[B"
sleep 0.5
still_running || fail "the late rest of an arrow key ended the program"
row 1 | grep -qF "Programmabbruch" || fail "the late rest of an arrow key left the exit question"
keys Escape
wait_for_main_menu 30 || fail "no main menu after the exit question"
# Split by 40 ms it is one arrow key: the menu stays.
keys Escape
sleep 0.04
type_text "[B"
sleep 0.5
still_running && main_menu_shown || fail "an arrow key split by 40 ms acted as ESC"

# The direct-edit prompt with 140 digits.
keys l
wait_for "Dateiname:" 50 || fail "no load dialogue"
type_text DREI.KOR
keys Enter
wait_for_main_menu || fail "the load did not return"
keys m
wait_for "rstellen der Anfangsmatrix" 50 || fail "no matrix menu"
keys e
wait_for "Erstellen der Matrix" 50 || fail "no build confirmation"
keys Space
wait_gone "Erstellen der Matrix" 50 || fail "the build did not start"
wait_for_run_end "ndern der Matrix" 100 || fail "the build did not end"
type_text "ä"
wait_for "Position:" 50 || fail "no direct editing"
keys Enter
wait_for "Einschreiben" 30 || fail "no cell functions"
keys e
wait_for "Einzuschreibende Beziehung(en):" 30 || fail "no value prompt"
before=$(screen | head -n 24)
digits=""
for ((i = 0; i < 140; i++)); do digits+=$((i % 10)); done
type_text "$digits"
wait_for "${digits:93}" 50 || fail "the field does not show the last digits"
still_running || fail "140 digits ended the program"
[ "$(screen | head -n 24)" = "$before" ] || fail "140 digits changed rows 1 to 24"
[ "$(row 25)" = "Einzuschreibende Beziehung(en): ${digits:93}" ] || fail "row 25: $(row 25)"
[ "$(tmux -L "$socket" display -p -t e2e '#{cursor_x},#{cursor_y}')" = "79,24" ] ||
  fail "the cursor is not in the last column"
keys Escape
wait_for "Position:" 30 || fail "ESC did not leave the prompt"
keys Escape
wait_for "ndern der Matrix" 30 || fail "ESC did not leave direct editing"
keys Escape
wait_for_main_menu 30 || fail "no main menu after the matrix menu"

# Two lines pasted into the premise editor: one premise, and the second
# line's letters (A inserts at the start, L deletes) act as no keys.
keys b
wait_for "missen eingeben" 30 || fail "no term situation menu"
keys p
wait_for "2. Prämisse: Alle T2 sind T3" 30 || fail "no premise list"
keys Down
keys w
wait_for "3. Prämisse: ....." 30 || fail "no field for premise 3"
tmux -L "$socket" set-buffer $'Alle T1 sind T3\nAlle T3 sind T2\nLA\n'
tmux -L "$socket" paste-buffer -p -t e2e
wait_for "3. Prämisse: Alle T1 sind T3" 30 || fail "the first pasted line was not entered"
sleep 0.5
[ "$(row 1)" = "  1. Prämisse: Alle T1 sind T2" ] || fail "premise 1 changed: $(row 1)"
[ "$(row 2)" = "  2. Prämisse: Alle T2 sind T3" ] || fail "premise 2 changed: $(row 2)"
[ -z "$(row 4 | tr -d ' ')" ] || fail "the second pasted line was taken: $(row 4)"
screen | grep -qF "Einfügen am Anfang" || fail "the list is not shown"
keys Escape
wait_for "missen eingeben" 30 || fail "ESC did not leave the premise list"
keys Escape
wait_for_main_menu 30 || fail "no main menu after the term situation menu"

# Pasted at the main menu, "l" is no key.
capture_output
tmux -L "$socket" set-buffer "l"
tmux -L "$socket" paste-buffer -p -t e2e
sleep 0.5
still_running && main_menu_shown || fail "a pasted l acted at the main menu"
screen | grep -qF "Dateiname:" && fail "a pasted l opened the load dialogue"

# With the terms typed and not saved the exit question says so, and a
# stray key returns to the main menu; J ends; bracketed paste is off again.
keys Escape
wait_for "Programmabbruch" 30 || fail "ESC did not ask"
wait_for "Die Begriffslage ist nicht gespeichert !" 10 || fail "no word of the unsaved terms"
keys x
wait_for_main_menu || fail "a stray key at the exit question did not return to the menu"
keys Escape
wait_for "Programmabbruch" 30 || fail "ESC did not ask again"
keys j
expect_restored 0 "the end"
paste_mode_left_off || fail "bracketed paste was left on at the end"

# The same on SIGTERM.
start_program
wait_for_main_menu || fail "the main menu did not appear again"
capture_output
kill -s TERM "$(cat "$work/pid")"
expect_restored 0 "SIGTERM"
paste_mode_left_off || fail "bracketed paste was left on after SIGTERM"

echo "e2e $name: ok"
exit 0
