#!/usr/bin/env bash
# make fuzz-coverage: builds the fuzz targets of fuzz/ for llvm-cov in their own build folder, runs each once
# over its committed corpus and over the corpus that make fuzz grew (<fuzz build>/corpus/<name>, when there),
# and prints per target the line coverage of the source files of the reader it exercises.
# Arguments: the coverage build folder (default build-fuzz-coverage) and make fuzz's (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  # The tile and object passes load textures, which needs a display.
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
build_dir=${1:-build-fuzz-coverage}
fuzz_dir=${2:-build-fuzz}

# The reader each target exercises: the files whose lines count.
declare -A readers=(
  [tileson]="src/level/Tileson.cpp src/level/TileData.cpp"
  [tmx_map]="src/level/Tileson.cpp src/level/TiledDocument.cpp src/level/TiledXml.cpp src/level/TileData.cpp"
  [tileset_file]="src/level/Tileson.cpp src/level/TiledDocument.cpp src/level/TiledXml.cpp"
  [template_file]="src/level/Tileson.cpp src/level/TiledDocument.cpp src/level/TiledXml.cpp"
  [tile_layers]="src/level/TileMapLoader.cpp"
  [object_layers]="src/level/ObjectFactory.cpp src/level/ObjectProperties.cpp"
  [recording]="src/replay/RecordingReader.cpp"
  [score_file]="src/screens/ScoreFile.cpp"
  [settings]="src/app/Settings.cpp"
)

targets=()
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  name=${name#fuzz_}
  if [ -z "${readers[$name]:-}" ]; then
    echo "fuzz-coverage: no reader files listed for the target $name" >&2
    exit 2
  fi
  targets+=("$name")
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUAGMOOR_FUZZ=ON -DQUAGMOOR_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ALSOFT_DRIVERS=null
profiles="$build_dir/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
lines=()
for name in "${targets[@]}"; do
  program="$build_dir/fuzz/fuzz_$name"
  folders=("fuzz/corpus/$name")
  grown="$fuzz_dir/corpus/$name"
  [ -d "$grown" ] && [ -n "$(ls -A "$grown")" ] && folders+=("$grown")
  inputs=$(find "${folders[@]}" -type f | wc -l)
  log="$profiles/$name.log"
  # -runs=0: every input of the folders runs once and nothing is fuzzed.
  if ! LLVM_PROFILE_FILE="$profiles/$name-%p.profraw" "$program" -runs=0 -timeout=60 -rss_limit_mb=4096 \
    "${folders[@]}" </dev/null >"$log" 2>&1; then
    echo "fuzz-coverage: $name failed on its corpus (log: $log)" >&2
    tail -20 "$log" >&2
    exit 1
  fi
  llvm-profdata merge -sparse "$profiles/$name"-*.profraw -o "$profiles/$name.profdata"
  # The TOTAL line of the report: regions, missed, cover, functions, missed, executed, lines, missed, cover.
  read -r -a total < <(llvm-cov report "$program" -instr-profile="$profiles/$name.profdata" \
    ${readers[$name]} | grep '^TOTAL')
  line_count=${total[7]}
  missed=${total[8]}
  lines+=("$(printf '%-14s %6s of lines (%d of %d) over %d inputs: %s' "$name" "${total[9]}" \
    $((line_count - missed)) "$line_count" "$inputs" "${readers[$name]}")")
done
printf 'fuzz-coverage: %s\n' "${lines[@]}"
