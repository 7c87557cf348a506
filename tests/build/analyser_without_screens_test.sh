#!/usr/bin/env bash
# korvante-analyse carries no screen code: no function defined in a library
# of the screens (ui, help, the screen folders, the application) is in it.
# Usage: analyser_without_screens_test.sh <korvante-analyse> <library>...
set -u
program=$1
shift
defined=$(nm -C --defined-only "$program" | awk '$2 == "T" { $1 = ""; $2 = ""; print substr($0, 3) }' | sort -u)
failures=0
for library in "$@"; do
  # A library's own functions; those of headers it shares (weak) do not count.
  own=$(nm -C --defined-only "$library" 2>/dev/null | awk '$2 == "T" { $1 = ""; $2 = ""; print substr($0, 3) }' | sort -u)
  found=$(comm -12 <(printf '%s\n' "$defined") <(printf '%s\n' "$own"))
  if [ -n "$found" ]; then
    echo "FAIL: $program carries code of $(basename "$library"):"
    head -5 <<<"$found" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || exit 1
echo "korvante-analyse: no function of the $# screen libraries"
