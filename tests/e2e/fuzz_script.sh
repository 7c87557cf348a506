#!/usr/bin/env bash
# The fuzz script's judgement of a run, without a fuzzer: its reading of
# libFuzzer logs, and one target run with stand-in fuzzers that change their
# working folder first (as the file-reading targets do), leave something in
# their temporary folder, or crash. A run that executes no input must fail,
# and the kept corpus must stay as it was.
# Also: every fuzz target, run by its replay binary from <builddir>, leaves
# nothing behind in the temporary folder.
# Usage: bash fuzz_script.sh [<path-to-korvante> <builddir>]
set -u
name=fuzz_script
build=${2:-}
fail() {
  echo "e2e $name: FAILED: $*" >&2
  exit 1
}
[ -z "$build" ] || build=$(cd "$build" && pwd) || fail "no build folder $2"
here=$(cd "$(dirname "$0")" && pwd)
# Sourced for its functions only: it must not run when sourced.
grep -q 'BASH_SOURCE' "$here/../../scripts/fuzz.sh" || fail "scripts/fuzz.sh runs when sourced"
# shellcheck source=../../scripts/fuzz.sh
source "$here/../../scripts/fuzz.sh" || fail "scripts/fuzz.sh cannot be sourced"
declare -F FuzzSummary >/dev/null && declare -F RunTarget >/dev/null ||
  fail "scripts/fuzz.sh has no FuzzSummary or RunTarget"
set +e
work=$(mktemp -d "${TMPDIR:-/tmp}/korvante-e2e-XXXXXX") || fail "no temporary directory"
trap 'rm -rf "$work"' EXIT

head='INFO: Seed: 1
INFO:      141 files found in /c/fuzz/corpus/help_fuzz
INFO: seed corpus: files: 141 min: 3b max: 369b total: 20054b rss: 32Mb'
good="$head
#150	INITED cov: 424 ft: 1785 corp: 140/19Kb exec/s: 0 rss: 37Mb
#4964	DONE   cov: 431 ft: 1790 corp: 146/19Kb lim: 369 exec/s: 992 rss: 60Mb
Done 4964 runs in 5 second(s)
stat::number_of_executed_units: 4964
stat::average_exec_per_sec:     992"

# log | expected status | expected figures (empty: not checked)
cases=(
  "$good|0|4964 431 1790 146/19Kb"
  "$head
#1	INITED exec/s: 0 rss: 32Mb
ERROR: no interesting inputs were found. Is the code instrumented for coverage? Exiting.|1|0 0 0 -"
  "$head
Done 0 runs in 0 second(s)
stat::number_of_executed_units: 0|1|"
  "$head
#20	NEW    cov: 400 ft: 1500 corp: 20/2Kb lim: 4 exec/s: 0 rss: 33Mb
==123==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011
SUMMARY: AddressSanitizer: heap-buffer-overflow help.cpp:40 in AnalyseHelpFile()
stat::number_of_executed_units: 21|1|"
  "$head
src/help/help.cpp:40:7: runtime error: signed integer overflow
stat::number_of_executed_units: 4964|1|"
  "$head
==77== ERROR: libFuzzer: deadly signal
stat::number_of_executed_units: 9|1|"
)
for c in "${cases[@]}"; do
  log=${c%%|*}
  rest=${c#*|}
  want=${rest%%|*}
  figures=${rest#*|}
  got=$(FuzzSummary <<<"$log")
  rc=$?
  [ "$rc" = "$want" ] || fail "status $rc, not $want, for the log ending: $(tail -n 1 <<<"$log")"
  [ -z "$figures" ] || [ "$got" = "$figures" ] || fail "figures '$got', not '$figures'"
done

# A stand-in fuzzer: changes into / before reading its folders (a relative
# folder is then lost), executes each input it finds there, writes a new one
# into the first folder, then acts by MODE. Run from the root, as the script.
root="$work/root"
bin="$work/bin"
out="$work/out"
seconds=1
mkdir -p "$root/fuzz/corpus/fake_fuzz" "$bin"
echo seed >"$root/fuzz/corpus/fake_fuzz/seed"
cat >"$bin/fake_fuzz" <<'EOF'
#!/usr/bin/env bash
cd /
dirs=()
for a; do [[ $a == -* ]] || dirs+=("$a"); done
for d in "${dirs[@]}"; do
  if [[ ! -d $d ]]; then
    echo "#1	INITED exec/s: 0 rss: 32Mb"
    echo "ERROR: no interesting inputs were found. Is the code instrumented for coverage? Exiting."
    exit 1
  fi
done
runs=0
for d in "${dirs[@]}"; do
  for f in "$d"/*; do [[ -f $f ]] && runs=$((runs + 1)); done
done
echo new >"${dirs[0]}/unit"
case $MODE in
  leave) mkdir "$TMPDIR/korvante-fuzz-left" ;;
  crash)
    echo "==9==ERROR: AddressSanitizer: SEGV on unknown address"
    exit 1 ;;
  none)
    echo "stat::number_of_executed_units: 0"
    exit 0 ;;
esac
echo "#50	DONE   cov: 12 ft: 34 corp: 2/9b exec/s: 50 rss: 30Mb"
echo "stat::number_of_executed_units: $runs"
EOF
chmod +x "$bin/fake_fuzz"

# mode | expected status
for c in "ok|0" "leave|1" "crash|1" "none|1"; do
  mode=${c%|*}
  rm -rf "$out"
  line=$(cd "$root" && MODE=$mode RunTarget fake_fuzz)
  rc=$?
  [ "$rc" = "${c#*|}" ] || fail "a run with MODE=$mode ends with $rc: $line"
done
[ "$line" != "${line#fake_fuzz}" ] || fail "no line of figures: $line"
# The kept corpus seeded the run and stayed as it was.
[ "$(ls "$root/fuzz/corpus/fake_fuzz")" = seed ] || fail "the kept corpus changed"
cd "$root" || fail "no root"
MODE=ok RunTarget fake_fuzz >/dev/null || fail "a sound run failed"
[ -f "$out/corpus/fake_fuzz/unit" ] || fail "the new input is not in the build's corpus"
[ "$(ls "$root/fuzz/corpus/fake_fuzz")" = seed ] || fail "the kept corpus changed"
[ ! -e "$out/run-fake_fuzz" ] || fail "the scratch folder of a sound run is left behind"
FUZZ_MERGE=1 MODE=ok RunTarget fake_fuzz >/dev/null || fail "a run with FUZZ_MERGE=1 failed"
[ -f "$root/fuzz/corpus/fake_fuzz/unit" ] || fail "FUZZ_MERGE=1 merged nothing into the kept corpus"

# The targets' own scratch folders, through their replay binaries.
if [ -n "$build" ]; then
  mkdir -p "$work/tmp" "$work/inputs"
  printf 'x' >"$work/inputs/one"
  found=0
  for replay in "$build"/replay_*_fuzz; do
    [ -x "$replay" ] || continue
    found=$((found + 1))
    TMPDIR="$work/tmp" "$replay" "$work/inputs" >/dev/null || fail "$(basename "$replay") failed"
    [ -z "$(ls -A "$work/tmp")" ] || fail "$(basename "$replay") left $(ls -A "$work/tmp") behind"
  done
  [ "$found" -gt 0 ] || fail "no replay binaries in $build"
fi

echo "e2e $name: ok"
exit 0
