#!/usr/bin/env bash
# `make bench`: runs every benchmark built in the given build folder.
set -eu
build=${1:-build}
found=0
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b"
done
[ "$found" = 1 ] || echo "no benchmarks built (Google Benchmark missing?)"
