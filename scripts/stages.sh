# Sourced by .ci/run and the test scripts: `stage NAME COMMAND...` runs one stage of the checks, prints how
# long it took, and adds a line to $QUAGMOOR_STAGE_LOG (when set) for the table at the end of a CI run.
# A stage that fails also adds what its tests said of the failure to $QUAGMOOR_STAGE_LOG.failures, which
# the end of a CI run prints: a long log is read from its two ends, and the failure sits in the middle.
# It returns the command's status; the caller decides whether to go on. QUAGMOOR_STAGE_PREFIX names the
# suite a nested stage belongs to ("sanitize ", "windows ").
stage() {
  local name="${QUAGMOOR_STAGE_PREFIX:-}$1"
  shift
  local start status output
  start=$(date +%s)
  output=$(mktemp)
  echo "=== stage $name: $*"
  "$@" 2>&1 | tee "$output" && status=0 || status=$?
  local seconds=$(($(date +%s) - start))
  local verdict=passed
  [ "$status" -eq 0 ] || verdict="FAILED ($status)"
  echo "=== stage $name: $verdict in $((seconds / 60)) min $((seconds % 60)) s"
  if [ -n "${QUAGMOOR_STAGE_LOG:-}" ]; then
    printf '%-18s %5d s  %s\n' "$name" "$seconds" "$verdict" >>"$QUAGMOOR_STAGE_LOG"
    if [ "$status" -ne 0 ]; then
      {
        echo "--- $name"
        stage_failures "$output"
      } >>"$QUAGMOOR_STAGE_LOG.failures"
    fi
  fi
  rm -f "$output"
  return "$status"
}

# The lines of a stage's output that say which test failed and why: GoogleTest's failures with the lines
# that follow them, Python's failing tests and their errors, ctest's failed tests, the first 80 such lines.
stage_failures() {
  grep -E -A6 ': Failure.?$|: error: |undefined reference|^(FAIL|ERROR): |Error: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Timeout|Exception)' \
    "$1" | head -n 80 || true
}
