#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets of fuzz/ with clang in their own build folder and runs each for
# FUZZ_SECONDS (default 120) over a working copy of its committed corpus. Inputs that crash land in
# <build>/crashes/<name>/; once the fault is fixed, add them to fuzz/corpus/<name>/ as regression cases.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  # The tile pass loads textures, which needs a display.
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
build_dir=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-120}

targets=()
for source in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUAGMOOR_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}"

export ALSOFT_DRIVERS=null
source scripts/sanitizer-env.sh
status=0
summary=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  work="$build_dir/corpus/$name"
  crashes="$build_dir/crashes/$name"
  log="$build_dir/$name.log"
  mkdir -p "$work" "$crashes"
  echo "fuzz: $name for ${seconds} s (log: $log)"
  if ! "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$name" </dev/null >"$log" 2>&1; then
    status=1
    grep -E 'ERROR|runtime error|property violated|Test unit written' "$log" || tail -20 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  summary+=("$name: ${runs:-?} executions in ${time:-?} s, $(find "$crashes" -type f | wc -l) crash files in $crashes")
done
printf 'fuzz: %s\n' "${summary[@]}"
exit $status
