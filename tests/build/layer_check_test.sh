#!/usr/bin/env bash
# The layer check of the build: it passes the source tree and refuses, with
# the file and the include named, every way a folder can reach above itself.
# Usage: layer_check_test.sh <source dir> <layer order, comma-separated>
set -u
root=$1
order=$2
check=$root/cmake/CheckLayers.cmake
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

run_check() {  # run_check <source dir> <layers>; prints the output, returns cmake's status
  cmake -DSOURCE_DIR="$1" -DLAYERS="$2" -P "$check" 2>&1
}

if ! out=$(run_check "$root/src" "$order"); then
  echo "FAIL: the source tree breaks its own layer order:"
  echo "$out"
  failures=$((failures + 1))
fi

# case: file (under src/), its text, expected outcome (pass/fail), a word the message must hold
cases=(
  "model/a.cpp|#include \"ui/screen.h\"|fail|model/ may not include ui/"
  "model/a.h|  #  include \"app/app.h\"  // spaced|fail|src/model/a.h"
  "ui/a.cpp|#include \"../app/app.h\"|fail|relative path"
  "extra/a.cpp|#include \"model/lists.h\"|fail|src/extra/ is not in the layer order"
  "app/a.cpp|#include \"ui/screen.h\"|pass|"
  "ui/a.cpp|#include \"ui/screen.h\"|pass|"
  "ui/a.cpp|#include <model/x.h>|pass|"
  "ui/a.cpp|// #include \"app/app.h\" in a comment|pass|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file text expect word <<<"$c"
  tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/model" "$tree/ui" "$tree/app" "$(dirname "$tree/$file")"
  printf '%s\n' "$text" >"$tree/$file"
  out=$(run_check "$tree" "model,ui,app")
  status=$?
  if [ "$expect" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: $file with '$text' was refused:"; echo "$out"; failures=$((failures + 1))
  elif [ "$expect" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL: $file with '$text' passed"; failures=$((failures + 1))
  elif [ "$expect" = fail ] && ! grep -qF "$word" <<<"$out"; then
    echo "FAIL: the refusal of $file does not say '$word':"; echo "$out"; failures=$((failures + 1))
  fi
done

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "layer check: tree and ${#cases[@]} cases as expected"
