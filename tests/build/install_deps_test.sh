#!/usr/bin/env bash
# scripts/install-deps.sh on a machine that lacks a package: as root it runs
# apt-get update and then installs exactly the missing packages; as another
# user, or without apt-get, it installs nothing, names the command and fails.
# Usage: install_deps_test.sh <source dir>
set -u
script=$1/scripts/install-deps.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PATH with the tools the script itself uses, every probed command but
# tmux and clang++ (clang-format, rsvg-convert and groff are there, and the python3
# that runs the tests), a fake id and optionally a fake apt-get that logs
# its calls.
machine() {  # machine <dir> <uid> <with apt-get: yes/no>
  local bin=$1/bin tool
  mkdir -p "$bin"
  for tool in bash awk tr make g++ cmake clang-format rsvg-convert groff; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  # The interpreter itself, not a wrapper that finds it on the PATH.
  ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$bin/python3"
  printf '#!/bin/sh\necho %s\n' "$2" >"$bin/id"
  if [ "$3" = yes ]; then
    printf '#!/bin/sh\necho "apt-get $*" >>%s/apt.log\n' "$1" >"$bin/apt-get"
  fi
  chmod +x "$bin"/*
}

run() {  # run <dir>: the script on that machine; output in <dir>/out, status returned
  PATH=$1/bin bash "$script" >"$1/out" 2>&1
}

m=$scratch/root
machine "$m" 0 yes
run "$m" || fail "as root it failed: $(cat "$m/out")"
expected="apt-get update -q
apt-get install -y -q tmux clang"
[ "$(cat "$m/apt.log" 2>/dev/null)" = "$expected" ] ||
  fail "as root apt-get was called as '$(cat "$m/apt.log" 2>/dev/null)', not '$expected'"

m=$scratch/user
machine "$m" 1000 yes
if run "$m"; then fail "as a user it did not fail"; fi
[ -e "$m/apt.log" ] && fail "as a user it called apt-get"
grep -qxF "  sudo apt-get update && sudo apt-get install -y tmux clang" "$m/out" ||
  fail "as a user it did not print the command: $(cat "$m/out")"

m=$scratch/noapt
machine "$m" 0 no
if run "$m"; then fail "without apt-get it did not fail"; fi
grep -qF "Missing: tmux clang" "$m/out" || fail "without apt-get it did not name the packages: $(cat "$m/out")"

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "install-deps: root, user and no apt-get as expected"
