#!/usr/bin/env bash
# A locale that is not UTF-8 (LC_ALL=C): the screen comes in plain ASCII,
# boxes of "+", "-" and "|" and umlauts without their dots, never as UTF-8
# bytes; the size notice too. The terminal (tmux) shows what it was sent.
# Usage: bash locale.sh <path-to-korvante> <builddir>
set -u
name=locale
program=${1:?usage: locale.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

cat >"$work/start" <<EOF
#!/usr/bin/env bash
export LC_ALL=C
exec "$program"
EOF
chmod +x "$work/start"
program=$work/start
start_program
wait_for " +----------------------------------------------------------------------------+" 100 ||
  fail "no ASCII frame in the C locale"
wait_for " B egriffslage eingeben / andern" 50 || fail "no ASCII umlauts in the C locale"
wait_for "nalyse durchfuhren" 50 || fail "no ASCII umlauts in the C locale"
LC_ALL=C screen | grep -q '[^ -~]' && fail "bytes beyond ASCII on the screen"
tmux -L "$socket" resize-window -t e2e -x 80 -y 24
wait_for "Das Terminal hat 80 x 24 Zeichen; gebraucht werden 80 x 25." 50 || fail "no ASCII size notice"
wait_for "Bitte das Terminal auf mindestens 80 x 25 Zeichen vergroessern." 50 || fail "no ASCII request"
tmux -L "$socket" resize-window -t e2e -x 80 -y 25
wait_for "Version 1.3" 50 || fail "no main menu after the notice"
keys Escape
wait_for "Programmabbruch" 50 || fail "no exit confirmation"
keys x
expect_restored 0 "in the C locale"

echo "e2e $name: ok"
exit 0
