#!/usr/bin/env bash
# Prepares the working directory of `make run`: help file, a matching
# configuration and the example term situations, each only when missing.
set -eu
build=$1
run=$2
mkdir -p "$run"
if [ -f "$build/KORVANTE.HLP" ]; then
  cmp -s "$build/KORVANTE.HLP" "$run/KORVANTE.HLP" 2>/dev/null || cp "$build/KORVANTE.HLP" "$run/KORVANTE.HLP"
fi
if [ -f "$build/KORVANTE.CFG" ] && [ ! -f "$run/KORVANTE.CFG" ]; then
  cp "$build/KORVANTE.CFG" "$run/KORVANTE.CFG"
fi
for f in examples/*.KOR; do
  [ -e "$f" ] || continue
  [ -e "$run/$(basename "$f")" ] || cp "$f" "$run/"
done
