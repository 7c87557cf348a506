#!/usr/bin/env bash
# Checks that the C++ sources are formatted by the root .clang-format.
# Usage: check-format.sh [source dir] [file ...]; with no files, every C++
# file git tracks under the source dir. Names each file that deviates and
# ends with 1; `clang-format -i FILE` mends one.
set -u
root=${1:-$(dirname "$0")/..}
shift $(( $# > 0 ? 1 : 0 ))
cd "$root" || exit 2
command -v clang-format >/dev/null || {
  echo "clang-format is missing (Debian package clang-format)" >&2
  exit 2
}
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find src tests bench fuzz tools help -name '*.cpp' -o -name '*.h' | sort)
fi
bad=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    bad=1
  fi
done
exit $bad
