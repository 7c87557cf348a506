#!/usr/bin/env bash
# The programs carry the C++ runtime: neither needs libstdc++ or libgcc_s
# from the system at start.
# Usage: static_runtime_test.sh <program> ...
set -u
failures=0
for program in "$@"; do
  needed=$(readelf -d "$program" | grep NEEDED)
  if grep -E 'libstdc\+\+|libgcc_s' <<<"$needed"; then
    echo "FAIL: $program needs a shared C++ runtime"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || exit 1
echo "static runtime: $# programs without libstdc++ and libgcc_s"
