#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan) and runs each
# for FUZZ_SECONDS (default 60), FUZZ_JOBS targets at once (default 1).
# Arguments name the targets to run (default: every fuzz/*_fuzz.cpp).
#
# A sound run leaves the git tree as it was: the kept corpus
# fuzz/corpus/<target>/ and fuzz/regressions/<target>/ only seed it, new
# inputs collect in build-fuzz/corpus/<target>/ (kept between runs), and only
# FUZZ_MERGE=1 merges those that add coverage into fuzz/corpus/<target>/.
# A crash input lands in fuzz/regressions/<target>/, which `make test`
# replays, so the fault stays shown until it is fixed.
#
# A target fails the script when it crashes, reports an error, runs no input
# or leaves anything behind in its temporary folder.
set -euo pipefail

# Reads one libFuzzer log on stdin and prints "<executions> <cov> <ft> <corp>"
# from its final statistics and last status line. Fails when the log shows
# an error or no executed input (a run that never started has no statistics).
FuzzSummary() {
  awk '
    /^==[0-9]+== ?ERROR|^ERROR:|^SUMMARY: |: runtime error: / { bad = 1 }
    /^stat::number_of_executed_units:/ { runs = $2 }
    / cov: [0-9]+ / {
      for (i = 1; i < NF; ++i) {
        if ($i == "cov:") cov = $(i + 1)
        if ($i == "ft:") ft = $(i + 1)
        if ($i == "corp:") corp = $(i + 1)
      }
    }
    END {
      printf "%d %d %d %s\n", runs, cov, ft, corp == "" ? "-" : corp
      exit (bad || runs + 0 == 0) ? 1 : 0
    }'
}

# Runs one target from $bin for $seconds in a scratch folder of its own under
# $out (also its TMPDIR), then checks its log. Prints one line of figures.
RunTarget() {
  local name=$1
  local work="$out/run-$name" log="$out/logs/$name.log" corpus="$out/corpus/$name"
  local crashes="$root/fuzz/regressions/$name/"
  rm -rf "$work"
  mkdir -p "$work/tmp" "$out/logs" "$corpus" "$crashes"
  # Absolute paths only: some targets change into a folder of their own on
  # their first input, before libFuzzer has read the corpus.
  local seeds=()
  local dir
  for dir in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
    [[ -d $dir ]] && seeds+=("$dir")
  done
  local rc=0
  (cd "$work" && TMPDIR="$work/tmp" UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$bin/$name" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$crashes" "$corpus" "${seeds[@]}") >"$log" 2>&1 || rc=$?
  rmdir "$crashes" 2>/dev/null || true
  local figures
  figures=$(FuzzSummary <"$log") || { ((rc != 0)) || rc=1; }
  local runs cov ft corp
  read -r runs cov ft corp <<<"$figures"
  local verdict=ok
  if [[ $rc != 0 ]]; then
    verdict="FAILED (status $rc"
    ((runs == 0)) && verdict+=", no input ran"
    verdict+="; log $log)"
    ls "$crashes" 2>/dev/null | grep -q . && verdict+=" inputs in fuzz/regressions/$name/"
  elif [[ -n $(ls -A "$work/tmp") ]]; then
    verdict="FAILED (left $(ls -A "$work/tmp" | head -n 1) in its temporary folder)"
    rc=1
  fi
  if ((rc == 0)) && [[ ${FUZZ_MERGE:-0} == 1 ]]; then
    # Only the new inputs that add coverage join the kept corpus.
    local kept="$root/fuzz/corpus/$name" before after
    mkdir -p "$kept"
    before=$(ls "$kept" | wc -l)
    if (cd "$work" && TMPDIR="$work/tmp" "$bin/$name" -merge=1 "$kept" "$corpus") \
      >"$out/logs/$name.merge.log" 2>&1; then
      after=$(ls "$kept" | wc -l)
      verdict+=", $((after - before)) inputs merged into fuzz/corpus/$name"
    else
      rc=1
      verdict="FAILED (merge; log $out/logs/$name.merge.log)"
    fi
  fi
  ((rc == 0)) && rm -rf "$work"
  printf '%-22s %10s executions  cov %5s  ft %6s  corpus %-12s %s\n' \
    "$name" "$runs" "$cov" "$ft" "$corp" "$verdict"
  return "$rc"
}

main() {
  cd "$(dirname "$0")/.."
  root=$PWD
  seconds=${FUZZ_SECONDS:-60}
  local jobs=${FUZZ_JOBS:-1}
  local build=build-fuzz
  bin="$root/$build"
  out="$root/$build"
  local targets=("$@")
  if ((${#targets[@]} == 0)); then
    local src
    for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
  fi
  cmake -S . -B $build -DKORVANTE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build $build -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
  echo "== ${#targets[@]} targets, $seconds s each, $jobs at once"
  local status=0 name running=0
  for name in "${targets[@]}"; do
    if ((running == jobs)); then
      wait -n || status=1
      running=$((running - 1))
    fi
    RunTarget "$name" &
    running=$((running + 1))
  done
  while ((running > 0)); do
    wait -n || status=1
    running=$((running - 1))
  done
  exit $status
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  main "$@"
fi
