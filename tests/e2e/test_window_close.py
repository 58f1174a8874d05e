"""Closing the window at awkward moments ends the game cleanly: exit status 0, no error lines, the scores
of a run saved, and a "runtime.json" that is complete, valid JSON.

Each case starts the game afresh and closes the window the way a window manager does.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402


def close_at_once(game):
    """The close request arrives before or with the first frames."""
    game.wait_for_window()


def close_on_the_title_screen(game):
    game.wait_for_window(play.TITLE_PATTERN)
    play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)


def close_during_a_run(game):
    play.start_run(game)
    game.check_running()
    check(not os.path.exists(game.path("score.txt")), "the run ended before the window was closed")


def close_on_the_end_screen(game):
    close_during_a_run(game)
    play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
    e2e.wait_until(lambda: os.path.exists(game.path("score.txt")), 30, "the end of the run to save score.txt")


# (what, how to get there, whether a run was played and so must have saved its scores)
CASES = [
    ("in the first frame", close_at_once, False),
    ("on the title screen", close_on_the_title_screen, False),
    ("during a run", close_during_a_run, True),
    ("on the end screen", close_on_the_end_screen, True),
]


def run_case(what, prepare, played):
    with play.standing_knights_session() as game:
        prepare(game)
        status = game.close()
        output = game.output()
        check(status == 0, f"closed {what}: exit status {e2e.describe_status(status)}, expected 0; "
                           f"its output:\n{output}")
        errors = e2e.error_lines(output)
        check(not errors, f"closed {what}: the game wrote {errors}")
        for name in ("highscores.txt", "score.txt"):
            check(os.path.exists(game.path(name)) == played,
                  f"closed {what}: {name} {'is missing' if played else 'was written without a run'}")
        events = game.trace_events("runtime.json")
        print(f"closed {what}: exit 0, runtime.json valid with {len(events)} events")


def run():
    for what, prepare, played in CASES:
        run_case(what, prepare, played)


if __name__ == "__main__":
    sys.exit(run_test("test_window_close", run))
