"""Closing the window at awkward moments ends the game cleanly: exit status 0, no error lines, and a
"runtime.json" that is complete, valid JSON.

Each case starts the game afresh and closes the window the way a window manager does.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def close_at_once(game):
    """The close request arrives before or with the first frames."""
    game.wait_for_window()


def close_after_a_few_seconds(game):
    game.wait_for_window()
    time.sleep(3)
    game.check_running()


CASES = [
    ("in the first frame", close_at_once),
    ("after a few seconds", close_after_a_few_seconds),
]


def run_case(what, prepare):
    with e2e.GameSession() as game:
        prepare(game)
        status = game.close()
        output = game.output()
        check(status == 0, f"closed {what}: exit status {e2e.describe_status(status)}, expected 0; "
                           f"its output:\n{output}")
        errors = [line for line in output.splitlines() if line.strip()]
        check(not errors, f"closed {what}: the game wrote {errors}")
        events = game.trace_events("runtime.json")
        print(f"closed {what}: exit 0, runtime.json valid with {len(events)} events")


def main():
    try:
        for what, prepare in CASES:
            run_case(what, prepare)
    except (AssertionError, e2e.E2EError) as failure:
        print(f"FAIL test_window_close: {failure}", file=sys.stderr)
        return 1
    print("PASS test_window_close")
    return 0


if __name__ == "__main__":
    sys.exit(main())
