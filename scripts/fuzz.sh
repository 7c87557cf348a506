#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan) and runs each
# for FUZZ_SECONDS (default 60). Crashes land in fuzz/regressions/<target>/,
# which `make test` replays; the corpus grows in fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
cmake -S . -B $build -DKORVANTE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build $build -j "$(nproc)"
status=0
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  mkdir -p "fuzz/corpus/$name" "fuzz/regressions/$name" "$build/work-$name"
  echo "== $name ($seconds s)"
  # Each target runs in a scratch folder of its own: some write files.
  if ! (cd "$build/work-$name" && "../$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$PWD/../../fuzz/regressions/$name/" "../../fuzz/corpus/$name" 2>&1 |
        grep -E 'stat::number_of_executed_units|cov:|ERROR|SUMMARY' | tail -n 4); then
    status=1
  fi
done
exit $status
