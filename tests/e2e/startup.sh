#!/usr/bin/env bash
# Start-up and exit of the real program in a real terminal (tmux): the main
# menu appears, ESC ESC returns to it, ESC x ends the program with exit
# code 0, and the terminal is back in its normal modes afterwards.
# Usage: bash startup.sh <path-to-korvante> <builddir>
set -u

program=${1:?usage: startup.sh <path-to-korvante> <builddir>}
build=${2:-}
case $program in /*) ;; *) program=$PWD/$program ;; esac

fail() {
  echo "e2e startup: FAILED: $*" >&2
  if [ -n "${socket:-}" ]; then
    echo "--- screen ---" >&2
    tmux -L "$socket" capture-pane -p -t e2e >&2 2>/dev/null
  fi
  exit 1
}

command -v tmux >/dev/null || fail "tmux is required for the e2e tests (apt-get install tmux)"
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvante-e2e-XXXXXX") || fail "no temporary directory"
socket="korvante-e2e-$$-$RANDOM"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The shipped help file and configuration, when the build made them.
for f in KORVANTE.HLP KORVANTE.CFG; do
  [ -n "$build" ] && [ -f "$build/$f" ] && cp "$build/$f" "$work/"
done

# Inside the pane: the program, then its exit code and the terminal modes.
cat >"$work/run.sh" <<EOF
cd "$work" || exit 1
"$program"
echo "EXIT=\$?" > "$work/exit.txt.part" && mv "$work/exit.txt.part" "$work/exit.txt"
stty -a > "$work/stty.txt.part" 2>&1; mv "$work/stty.txt.part" "$work/stty.txt"
sleep 60
EOF

screen() { tmux -L "$socket" capture-pane -p -t e2e 2>/dev/null; }

# Waits up to $2 tenths of a second for the screen to contain $1.
wait_for() {
  local pattern=$1 tenths=$2 i
  for ((i = 0; i < tenths; i++)); do
    screen | grep -qF -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

keys() { tmux -L "$socket" send-keys -t e2e "$@"; }

main_menu_shown() {
  local s
  s=$(screen)
  grep -qF "Version 1.3" <<<"$s" && grep -qF "egriffslage eingeben" <<<"$s" &&
    grep -qF "rotokoll auf" <<<"$s"
}

# Waits for the main menu; a start-up message (a missing file, say) is
# acknowledged with ENTER on the way.
wait_for_main_menu() {
  local i
  for ((i = 0; i < 100; i++)); do
    main_menu_shown && return 0
    if screen | grep -qF "< ENTER >"; then
      keys Enter
      sleep 0.3
    fi
    sleep 0.1
  done
  return 1
}

tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e "bash --norc --noprofile $work/run.sh" ||
  fail "tmux did not start"
tmux -L "$socket" set-option -g status off >/dev/null 2>&1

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
wait_for "Bitte das Terminal auf mindestens 80 x 25" 50 || fail "no notice in a small terminal"
tmux -L "$socket" resize-window -t e2e -x 100 -y 30
wait_for_main_menu || fail "the main menu did not return after enlarging"
tmux -L "$socket" resize-window -t e2e -x 80 -y 25

keys Escape
wait_for "Programmabbruch" 50 || fail "ESC did not ask for the exit confirmation"
keys Escape
wait_for_main_menu || fail "ESC ESC did not return to the main menu"
screen | grep -qF "Programmabbruch" && fail "the main menu was not redrawn after ESC ESC"

keys Escape x
for ((i = 0; i < 100; i++)); do
  [ -f "$work/stty.txt" ] && break
  sleep 0.1
done
[ -f "$work/exit.txt" ] || fail "the program did not end after ESC x"
[ -f "$work/stty.txt" ] || fail "no terminal modes after the end"

grep -qx "EXIT=0" "$work/exit.txt" || fail "exit code: $(cat "$work/exit.txt")"
modes=$(cat "$work/stty.txt")
for mode in icanon echo icrnl ixon isig iexten opost; do
  grep -qE "(^|[[:space:]])$mode([[:space:]]|$)" <<<"$modes" || fail "the terminal was left without $mode"
done
# Back on the main screen: nothing of the program's screen is left.
screen | grep -qF "egriffslage eingeben" && fail "the alternate screen was not left"

echo "e2e startup: ok"
exit 0
