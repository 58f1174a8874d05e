# Sourced by the test scripts: `use_fresh_home NAME` points TMPDIR, HOME, XDG_CONFIG_HOME and XDG_DATA_HOME
# into a new empty folder for this run, so no test passes thanks to what an earlier run or the developer
# left in /tmp or in the home (a stray /tmp/assets, a settings file). The folder is removed when the script
# exits with status 0 and kept, with its path printed, when it fails. ccache keeps the cache it had before
# HOME moved, so builds made by the tests stay warm.
use_fresh_home() {
  local parent=${TMPDIR:-/tmp}
  if command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_DIR:-}" ]; then
    CCACHE_DIR=$(ccache -k cache_dir)
    export CCACHE_DIR
  fi
  QUAGMOOR_FRESH_HOME=$(mktemp -d "$parent/quagmoor-$1.XXXXXX")
  mkdir -p "$QUAGMOOR_FRESH_HOME/tmp" "$QUAGMOOR_FRESH_HOME/home" "$QUAGMOOR_FRESH_HOME/config" \
    "$QUAGMOOR_FRESH_HOME/data"
  # As open as /tmp itself: some tests run the unpacked package as another user.
  chmod 755 "$QUAGMOOR_FRESH_HOME"
  chmod 1777 "$QUAGMOOR_FRESH_HOME/tmp"
  export TMPDIR="$QUAGMOOR_FRESH_HOME/tmp" HOME="$QUAGMOOR_FRESH_HOME/home"
  export XDG_CONFIG_HOME="$QUAGMOOR_FRESH_HOME/config" XDG_DATA_HOME="$QUAGMOOR_FRESH_HOME/data"
  trap 'leave_fresh_home $?' EXIT
}

# `leave_fresh_home STATUS`: the exit handler, for a script that sets an exit handler of its own after
# use_fresh_home and calls this from it with the script's status.
leave_fresh_home() {
  local status=$1
  if [ "$status" -eq 0 ]; then
    rm -rf "$QUAGMOOR_FRESH_HOME"
  else
    echo "The tests' temporary folder and home are kept for a look: $QUAGMOOR_FRESH_HOME"
  fi
  return "$status"
}
