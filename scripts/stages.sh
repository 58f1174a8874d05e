# Sourced by .ci/run and the test scripts: `stage NAME COMMAND...` runs one stage of the checks, prints how
# long it took, and adds a line to $QUAGMOOR_STAGE_LOG (when set) for the table at the end of a CI run.
# It returns the command's status; the caller decides whether to go on. QUAGMOOR_STAGE_PREFIX names the
# suite a nested stage belongs to ("sanitize ", "windows ").
stage() {
  local name="${QUAGMOOR_STAGE_PREFIX:-}$1"
  shift
  local start status
  start=$(date +%s)
  echo "=== stage $name: $*"
  "$@" && status=0 || status=$?
  local seconds=$(($(date +%s) - start))
  local verdict=passed
  [ "$status" -eq 0 ] || verdict="FAILED ($status)"
  echo "=== stage $name: $verdict in $((seconds / 60)) min $((seconds % 60)) s"
  if [ -n "${QUAGMOOR_STAGE_LOG:-}" ]; then
    printf '%-18s %5d s  %s\n' "$name" "$seconds" "$verdict" >>"$QUAGMOOR_STAGE_LOG"
  fi
  return "$status"
}
