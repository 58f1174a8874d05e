"""The Controls screen as a player uses it: Right is bound to L with the keys, and the swap of a key that
another action has shows on the screen; back on the title, L walks the player right and D no longer does;
the binding is kept in settings.json and still walks after the game starts again; a recording of the run
names the bindings it played with. Under Wine the settings live in each start's own Wine prefix, so the
second start is left out there."""

import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_wine  # noqa: E402
from quagmoor_play import check  # noqa: E402
from test_menus import CONTROLS, HIGHLIGHT, title_with  # noqa: E402
from test_play_run import check_walks_right  # noqa: E402

SETTLE_TIMEOUT = 30.0
# The Controls screen: the middles of the actions' rows and of the cells' columns (key, second key, pad).
ROWS = [135 + 37 * row for row in range(8)]
UP, DOWN, LEFT, RIGHT, DASH, PAUSE, RESTART, DEBUG = range(8)
CELLS = [390, 520, 665]
KEY, ALSO, PAD = range(3)
STILL_FRAMES = 40


def highlighted_cell(shot):
    """The (row, column) of the cell drawn in the highlight colour, or None."""
    # The cells' small letters are striped darker than the highlight itself.
    counts = {(row, column): shot.count_colour((x - 60, y - 14, x + 60, y + 14), HIGHLIGHT, tolerance=50)
              for row, y in enumerate(ROWS) for column, x in enumerate(CELLS)}
    best = max(counts, key=counts.get)
    return best if counts[best] > 20 else None


def controls_with(row, column):
    def problem(shot):
        dark = shot.share_of_colour((0, 500, 800, 540), (20, 16, 32), tolerance=40)
        if dark < 0.5:
            return f"only {dark:.0%} of the Controls screen's bottom is dark"
        cell = highlighted_cell(shot)
        return None if cell == (row, column) else f"the Controls screen highlights {cell}, expected {(row, column)}"
    return problem


def settled(game):
    """The run's picture once the camera has come to rest after the run began: two shots alike."""
    shots = [play.take(game, game.path("settling.png"))]

    def alike():
        shots.append(play.take(game, game.path("settling.png")))
        return play.changed_share(shots[-2], shots[-1], play.PLAY_AREA) < 0.05
    e2e.wait_until(alike, SETTLE_TIMEOUT, "the run's picture to come to rest")
    return shots[-1]


def check_stands_still(game, key):
    """Holding key for many frames neither moves the player on the screen nor the view."""
    before = settled(game)
    start = play.find_player(before)
    game.press_key(key, STILL_FRAMES)
    time.sleep(game.hold_seconds(10))
    after = play.take(game, game.path("still-after.png"))
    now = play.find_player(after)
    view_moved = play.changed_share(before, after, play.PLAY_AREA)
    check(now is not None and abs(now[0] - start[0]) <= 4 and view_moved < 0.3,
          f"{key} moved the player from {start} to {now} ({view_moved:.0%} of the play area changed)")


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-controls-") as folder:
        config = os.path.join(folder, "config")
        recording = os.path.join(folder, "run.txt")

        with play.standing_knights_session(env={"XDG_CONFIG_HOME": config}, args=("--record", recording)) as game:
            def right_keys():
                path = play.settings_file(game, config)
                if not os.path.exists(path):
                    return None
                with open(path, encoding="utf-8") as f:
                    return json.load(f).get("controls", {}).get("right", {}).get("keys")

            game.wait_for_window(play.TITLE_PATTERN)
            shot = lambda name, problem: play.wait_for_screen(game, game.path(name), problem)  # noqa: E731
            shot("title.png", title_with(0))
            for _ in range(CONTROLS):
                game.press_key("Down")
            shot("title-controls.png", title_with(CONTROLS))
            game.press_key("Return")
            shot("controls.png", controls_with(UP, KEY))
            for _ in range(RIGHT):
                game.press_key("Down")
            shot("controls-right.png", controls_with(RIGHT, KEY))
            game.press_key("Return")
            game.press_key("l")
            # Down's second key onto Right's: Right gets the Down arrow, Down the Right arrow.
            game.press_key("Right")
            shot("controls-also.png", controls_with(RIGHT, ALSO))
            game.press_key("Return")
            game.press_key("Down")
            play.press_until_screen(game, "Escape", game.path("title-back.png"), title_with(0))
            e2e.wait_until(lambda: right_keys() == ["L", "Down"], SETTLE_TIMEOUT,
                           "Right on L and the Down arrow in the settings")

            before = play.press_until_screen(game, "space", game.path("run.png"), play.gameplay_problem)
            check_stands_still(game, "d")
            check_walks_right(game, before, key="l")
            play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
            play.close_cleanly(game)
        with open(recording, encoding="utf-8") as f:
            header = f.read(4096)
        # L is key 11, the arrows Down 74 and Right 72.
        for line in ("bind right 11 74 pad\n", "bind down 18 72 pad\n"):
            check(line in header, f"the recording does not bind {line!r}:\n{header}")

        if quagmoor_wine.wanted():
            print("controls: Right bound to L and the Down arrow, swapped with Down and played with; a second "
                  "start is left out under Wine, whose settings go with each start's prefix")
            return
        with play.standing_knights_session(env={"XDG_CONFIG_HOME": config}) as game:
            before = play.start_run(game)
            check_walks_right(game, before, key="l")
            play.close_cleanly(game)
        print("controls: Right bound to L and the Down arrow, swapped with Down, kept and played with")


if __name__ == "__main__":
    sys.exit(play.run_test("test_controls", run))
