#!/usr/bin/env bash
# The format check passes the tree and refuses a file that deviates from the
# root .clang-format, naming it.
# Usage: format_check_test.sh <source dir>
set -u
root=$1
check=$root/scripts/check-format.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

if ! out=$(bash "$check" "$root"); then
  echo "FAIL: the tree is not formatted:"
  echo "$out"
  failures=$((failures + 1))
fi

cp "$root/.clang-format" "$scratch/"
printf 'int  f( int a ){return a;}\n' >"$scratch/bad.cpp"
printf 'int f(int a) {\n  return a;\n}\n' >"$scratch/good.cpp"
if out=$(bash "$check" "$scratch" bad.cpp); then
  echo "FAIL: a misformatted file passed"
  failures=$((failures + 1))
elif [[ $out != *"not formatted: bad.cpp"* ]]; then
  echo "FAIL: the misformatted file is not named: $out"
  failures=$((failures + 1))
fi
if ! out=$(bash "$check" "$scratch" good.cpp); then
  echo "FAIL: a formatted file was refused: $out"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "format check: all cases hold"
exit $((failures > 0))
