"""P pauses a run: the level stays on screen, dimmed under the pause text, and stands perfectly still; P goes
on. The focus going to another window pauses the run as well."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import test_focus  # noqa: E402

STILL_SECONDS = 3.0


def run():
    with play.standing_knights_session() as game:
        game.wait_for_window(play.TITLE_PATTERN)
        other = test_focus.open_other_window(game)
        play.start_run(game)
        test_focus.focus(game, game.window)

        first = play.press_until_screen(game, "p", game.path("paused-1.png"), play.paused_problem)
        time.sleep(STILL_SECONDS)
        second = play.take(game, game.path("paused-2.png"))
        changed = play.changed_share(first, second, (0, 0, play.WIDTH, play.HEIGHT), step=1, tolerance=0)
        play.check(changed == 0, f"the paused picture changed in {STILL_SECONDS} s ({changed:.2%} of its pixels)")

        play.press_until_screen(game, "p", game.path("resumed.png"), play.run_screen_problem)
        test_focus.focus(game, other)
        play.wait_for_screen(game, game.path("paused-away.png"), play.paused_problem)
        play.close_cleanly(game)


if __name__ == "__main__":
    if os.environ.get("QUAGMOOR_WINE_PROGRAM"):
        print("SKIP test_pause: under Wine without a window manager the game sees no keys after another X "
              "client moved the input focus (see test_focus)")
        sys.exit(test_focus.SKIPPED)
    sys.exit(play.run_test("test_pause", run))
