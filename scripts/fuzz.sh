#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets of fuzz/ with clang in their own build folder and runs each for
# FUZZ_SECONDS (default 120) over a working copy of its committed corpus. Inputs that crash land in
# <build>/crashes/<name>/; once the fault is fixed, add them to fuzz/corpus/<name>/ as regression cases.
# FUZZ_RUNS stops each target after that many executions if that comes first; FUZZ_TARGETS lists the
# targets to run (names as in fuzz/corpus/, default all); FUZZ_KEEP_GOING=1 runs each in libFuzzer's fork
# mode (one worker process at a time), which keeps fuzzing past crashes, leaks and time-outs and keeps every
# such input, instead of stopping at the first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  # The tile pass loads textures, which needs a display.
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
build_dir=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-120}

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for name in $FUZZ_TARGETS; do
    [ -e "fuzz/fuzz_$name.cpp" ] || { echo "fuzz: no target $name" >&2; exit 2; }
    targets+=("fuzz_$name")
  done
else
  for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi
options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1)
[ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")
[ "${FUZZ_KEEP_GOING:-0}" = 1 ] && options+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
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
  echo "fuzz: $name for ${seconds} s${FUZZ_RUNS:+ or $FUZZ_RUNS executions} (log: $log)"
  start=$(date +%s)
  touch "$crashes/../.started"
  if ! "$build_dir/fuzz/$target" "${options[@]}" -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$name" \
    </dev/null >"$log" 2>&1; then
    status=1
    grep -E 'ERROR|runtime error|property violated|Test unit written' "$log" || tail -20 "$log"
  fi
  time=$(($(date +%s) - start))
  found=$(find "$crashes" -type f -newer "$crashes/../.started" | wc -l)
  # The fork mode ends well after crashes.
  [ "$found" -eq 0 ] || status=1
  # The final statistics of a plain run, else the last progress line of the fork mode's parent.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):\{0,1\}[[:space:]].*/\1/p' "$log" | tail -1)
  summary+=("$name: ${runs:-?} executions in $time s, $found new crash files in $crashes")
done
printf 'fuzz: %s\n' "${summary[@]}"
exit $status
