#!/usr/bin/env bash
# A missing dependency fails the configuration and names the package to
# install (the tests are never dropped silently); with all of them there
# the configuration passes.
# Usage: missing_dependency_test.sh <source dir>
set -u
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# case: cmake arguments | expected outcome | words the message must hold
cases=(
  "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON|fail|GoogleTest was not found|libgtest-dev"
  "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON|fail|Google Benchmark was not found|libbenchmark-dev"
  "-DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON|fail|nlohmann-json was not found|nlohmann-json3-dev"
  "-DCMAKE_IGNORE_PATH=/usr/include|fail|CaDiCaL|libcadical-dev"
  "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DKORVANTE_TESTS=OFF|pass||"
  "|pass||"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r args expect word1 word2 <<<"$c"
  n=$((n + 1))
  # shellcheck disable=SC2086
  out=$(cmake -S "$root" -B "$scratch/b$n" $args 2>&1)
  status=$?
  if [ "$expect" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: '$args' did not configure:"; echo "$out" | tail -5; failures=$((failures + 1))
  elif [ "$expect" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL: '$args' configured"; failures=$((failures + 1))
  elif [ "$expect" = fail ] && { ! grep -qF "$word1" <<<"$out" || ! grep -qF "$word2" <<<"$out"; }; then
    echo "FAIL: '$args' does not say '$word1' and '$word2':"; echo "$out" | tail -8; failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "missing dependencies: ${#cases[@]} configurations as expected"
