#!/usr/bin/env bash
# Runs korvante-analyse of several builds on the same term situations (the
# examples and seeded random ones from the first build's korvante-situations)
# under every preset: the protocol, the JSON document with questions, the
# answers alone and, for the examples, --completeness. Every build must give
# the first one's bytes and exit statuses.
# Usage: scripts/compare-builds.sh BUILD BUILD... [-n COUNT]
# KEEP=1 keeps the folder of situations and outputs for a look.
set -eu
cd "$(dirname "$0")/.."
count=40
builds=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) count=$2; shift 2 ;;
    *) builds+=("$1"); shift ;;
  esac
done
if [ ${#builds[@]} -lt 2 ]; then
  echo "usage: $0 BUILD BUILD... [-n COUNT]" >&2
  exit 2
fi
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir "$work/in"
cp examples/*.KOR "$work/in/"
"${builds[0]}/korvante-situations" "$work/in" "$count"

# capture <file> <command...>: its output and exit status into the file,
# run in the situations' folder.
capture() {
  local file=$1 status=0
  shift
  (cd "$work/in" && "$@") >"$file" 2>&1 || status=$?
  echo "status $status" >>"$file"
}

# run <build> <out-folder>: every output of one build.
run() {
  local tool out=$2 file name preset questions line
  tool=$(cd "$1" && pwd)/korvante-analyse
  mkdir -p "$out"
  for file in "$work"/in/*.KOR; do
    name=$(basename "$file" .KOR)
    questions=()
    if [ -f "$work/in/$name.TXT" ]; then
      while IFS= read -r line; do questions+=(--query "$line"); done <"$work/in/$name.TXT"
    fi
    for preset in N S M J; do
      local base=$out/$name.$preset
      capture "$base.pro" "$tool" -p $preset --encoding cp437 "$file"
      capture "$base.json" "$tool" -p $preset --json "${questions[@]}" "$file"
      if [ ${#questions[@]} -gt 0 ]; then
        capture "$base.txt" "$tool" -p $preset -q --encoding cp437 "${questions[@]}" "$file"
      else
        capture "$base.txt" "$tool" -p $preset -q --encoding cp437 --completeness "$file"
      fi
    done
  done
}

for i in "${!builds[@]}"; do
  run "${builds[$i]}" "$work/out$i"
done
files=$(ls "$work/out0" | wc -l)
failed=0
for i in "${!builds[@]}"; do
  [ "$i" -eq 0 ] && continue
  if diff -rq "$work/out0" "$work/out$i" >"$work/diff" 2>&1; then
    echo "compare-builds: ${builds[$i]} gives the bytes of ${builds[0]} ($files outputs)"
  else
    failed=1
    echo "compare-builds: ${builds[$i]} differs from ${builds[0]}:" >&2
    head -5 "$work/diff" >&2
    first=$(awk '/^Files/ {print $2; exit}' "$work/diff")
    if [ -n "$first" ]; then
      diff "$first" "$work/out$i/${first##*/}" | head -10 >&2 || true
    fi
  fi
done
exit $failed
