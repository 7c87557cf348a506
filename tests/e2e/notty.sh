#!/usr/bin/env bash
# Standard input that is no terminal: one line of message and exit status 1,
# nothing else written, with standard output a terminal or not.
# Usage: bash notty.sh <path-to-korvante> <builddir>
set -u
name=notty
program=${1:?usage: notty.sh <path-to-korvante> <builddir>}
build=${2:-}
source "$(dirname "$0")/e2e_lib.bash"
e2e_setup

# Standard output not a terminal either.
(cd "$work" && timeout 10 "$program" </dev/null >"$work/out" 2>"$work/err")
rc=$?
[ "$rc" = 1 ] || fail "exit status $rc with standard input from /dev/null"
[ "$(wc -l <"$work/err")" = 1 ] || fail "the message is not one line: $(cat "$work/err")"
[ -s "$work/out" ] && fail "something was written to standard output"
grep -q "Terminal" "$work/err" || fail "the message does not say what is wrong: $(cat "$work/err")"

# Standard output a terminal (a tmux pane): the screen stays as it was.
cat >"$work/run.sh" <<EOS
cd "$work" || exit 1
"$program" </dev/null 2>"$work/err2"
echo "EXIT=\$?" > "$work/exit.part" && mv "$work/exit.part" "$work/exit.txt"
sleep 600
EOS
tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e "bash --norc --noprofile $work/run.sh" ||
  fail "tmux did not start"
for ((i = 0; i < 100; i++)); do
  [ -f "$work/exit.txt" ] && break
  sleep 0.1
done
grep -qx "EXIT=1" "$work/exit.txt" 2>/dev/null || fail "exit status in a terminal: $(cat "$work/exit.txt" 2>/dev/null)"
[ "$(wc -l <"$work/err2")" = 1 ] || fail "the message in a terminal is not one line"
screen | grep -q '[^[:space:]]' && fail "the program drew on the terminal"
[ ! -e "$work/KORVANTE.PRO" ] || fail "a protocol file was made"

echo "e2e $name: ok"
exit 0
