# Shared pieces of the e2e scripts: a private tmux server with one 80 x 25
# pane running the real program in a fresh working folder, waiting for
# screen texts with time limits, typing keys, and reading the exit code and
# the terminal modes the program left behind. Sourced, never run alone.
# The caller sets: name (for messages), program, build.

fail() {
  echo "e2e $name: FAILED: $*" >&2
  if [ -n "${socket:-}" ]; then
    echo "--- screen ---" >&2
    tmux -L "$socket" capture-pane -p -t e2e >&2 2>/dev/null
  fi
  exit 1
}

e2e_setup() {
  case $program in /*) ;; *) program=$PWD/$program ;; esac
  command -v tmux >/dev/null || fail "tmux is required for the e2e tests (apt-get install tmux)"
  [ -x "$program" ] || fail "no program at $program"
  work=$(mktemp -d "${TMPDIR:-/tmp}/korvante-e2e-XXXXXX") || fail "no temporary directory"
  socket="korvante-$name-$$-$RANDOM"
  trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
  # The shipped help file and configuration, when the build made them.
  for f in KORVANTE.HLP KORVANTE.CFG; do
    if [ -n "$build" ] && [ -f "$build/$f" ]; then cp "$build/$f" "$work/"; fi
  done
}

# Starts the program in the pane (a new server on the first call). The pane
# keeps running afterwards, so that the exit code and `stty -a` of the same
# terminal can be read: $work/exit.txt and $work/stty.txt.
start_program() {
  rm -f "$work/exit.txt" "$work/stty.txt" "$work/pid"
  cat >"$work/run.sh" <<EOF
cd "$work" || exit 1
# The screen's code set follows the locale; the pane (tmux -u) is UTF-8.
export LC_ALL=C.UTF-8
bash -c 'echo \$\$ > "$work/pid.part" && mv "$work/pid.part" "$work/pid" && exec "\$0"' "$program"
echo "EXIT=\$?" > "$work/exit.txt.part"
stty -a > "$work/stty.txt.part" 2>&1
mv "$work/exit.txt.part" "$work/exit.txt"; mv "$work/stty.txt.part" "$work/stty.txt"
sleep 600
EOF
  if tmux -L "$socket" has-session -t e2e 2>/dev/null; then
    tmux -L "$socket" respawn-pane -k -t e2e "bash --norc --noprofile $work/run.sh" || fail "tmux did not restart"
  else
    tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e \
      "bash --norc --noprofile $work/run.sh" || fail "tmux did not start"
    tmux -L "$socket" set-option -g status off >/dev/null 2>&1
  fi
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$work/pid" ] && return 0
    sleep 0.05
  done
  fail "the program did not start"
}

# The pane the helpers below look at and type into: e2e, or a second one
# that a script starts itself.
pane=e2e
screen() { tmux -L "$socket" capture-pane -p -t "$pane" 2>/dev/null; }
keys() { tmux -L "$socket" send-keys -t "$pane" "$@"; }
# Literal text, typed as one chunk.
type_text() { tmux -L "$socket" send-keys -t "$pane" -l -- "$1"; }

# Waits up to $2 tenths of a second for the screen to contain $1.
wait_for() {
  local pattern=$1 tenths=${2:-100} i
  for ((i = 0; i < tenths; i++)); do
    screen | grep -qF -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 tenths of a second until the screen no longer contains $1.
wait_gone() {
  local pattern=$1 tenths=${2:-100} i
  for ((i = 0; i < tenths; i++)); do
    screen | grep -qF -- "$pattern" || return 0
    sleep 0.1
  done
  return 1
}

main_menu_shown() {
  local s
  s=$(screen)
  grep -qF "Version 1.3" <<<"$s" && grep -qF "egriffslage eingeben" <<<"$s" &&
    grep -qF "onfiguration ändern" <<<"$s"
}

# Waits for the main menu; a start-up message (a missing file, say) is
# acknowledged with ENTER on the way.
wait_for_main_menu() {
  local tenths=${1:-150} i
  for ((i = 0; i < tenths; i++)); do
    main_menu_shown && return 0
    if screen | grep -qF "< ENTER >"; then
      keys Enter
      sleep 0.3
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $2 tenths of a second for a protocol run to end and the
# screen to contain $1. A run on the screen ends with its window waiting
# for a key ("< Taste >" on row 25): a blank closes it.
wait_for_run_end() {
  local pattern=$1 tenths=${2:-300} i
  for ((i = 0; i < tenths; i++)); do
    if screen | sed -n 25p | grep -qF -- "< Taste >"; then
      keys Space
      wait_for "$pattern" 50
      return
    fi
    screen | grep -qF -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the program's end; then the exit code and the modes are there.
wait_for_exit() {
  local i
  for ((i = 0; i < ${1:-100}; i++)); do
    [ -f "$work/stty.txt" ] && return 0
    sleep 0.1
  done
  return 1
}

# The pane's terminal is in its normal modes again and the program's
# screen is gone, with the exit code $1.
expect_restored() {
  local want=$1 what=$2 mode modes
  wait_for_exit || fail "$what: the program did not end"
  grep -qx "EXIT=$want" "$work/exit.txt" || fail "$what: exit code: $(cat "$work/exit.txt")"
  modes=$(cat "$work/stty.txt")
  for mode in icanon echo icrnl ixon isig iexten opost; do
    grep -qE "(^|[[:space:]])$mode([[:space:]]|$)" <<<"$modes" || fail "$what: the terminal was left without $mode"
  done
  screen | grep -qF "egriffslage eingeben" && fail "$what: the alternate screen was not left"
  return 0
}

# Presses a key and waits for the text it must bring.
press() {
  keys "$1"
  wait_for "$2" 50 || fail "after $1: no \"$2\""
}
# One row of the screen as tmux shows it.
row() { screen | sed -n "${1}p"; }

# Fast screen output off in the working folder's KORVANTE.CFG (the fourth
# setting after the help topic index): every protocol write reaches the
# terminal.
fast_output_off() {
  [ -f "$work/KORVANTE.CFG" ] || return 0
  awk 'NR == 2 { c = $1 + 0 } { if (NR == (c > 0 ? c : 0) + 4 && NR > 2) printf "0\r\n"; else print }' \
    "$work/KORVANTE.CFG" >"$work/cfg" && mv "$work/cfg" "$work/KORVANTE.CFG"
}

# A term situation file of a chain T1 -> T2 -> ... -> Tn ("Alle Ti sind Ti+1").
write_chain() {  # write_chain <terms> <file>
  local terms=$1 i
  {
    printf '%s\r\n' "$terms" 0 $((terms - 1)) 0
    for ((i = 1; i <= terms; i++)); do
      printf 'T%s\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n' "$i"
    done
    printf '\r\n0\r\n\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n'
    for ((i = 1; i < terms; i++)); do
      printf 'T%s\r\nT%s\r\n4\r\n' "$i" $((i + 1))
    done
    printf '\r\n\r\n0\r\n'
  } >"$2"
}
