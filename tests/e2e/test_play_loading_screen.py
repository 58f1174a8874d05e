"""Space on the title screen of a large level shows "Loading" in the prompt's place while the level loads,
instead of a title screen that looks frozen; then the run starts.

The level is the shipped one repeated to 256 x 256 tiles (bench/scale_map.py), which takes a good part of a
second to load on any machine, so the loading screen stays up for many screenshots.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

sys.path.insert(0, os.path.join(e2e.source_dir(), "bench"))
import scale_map  # noqa: E402

TILES = 256
# "Press space to start" reaches from about 100 to 700 pixels across; "Loading" from about 300 to 505.
MIDDLE_BOX = (320, 520, 480, 585)
SIDE_BOXES = ((100, 520, 280, 585), (520, 520, 700, 585))


def loading_problem(shot):
    """None when the title picture shows the white word "Loading" in the prompt's place, and the prompt is gone."""
    picture = play.title_picture()
    share = picture.match(shot, (0, 0, play.WIDTH, 500))
    if share < 0.7:
        return f"only {share:.0%} of the window shows the title picture"
    middle = picture.text_pixels(shot, MIDDLE_BOX, play.WHITE)
    if middle < 50:
        return f"no text in the middle of the prompt's place: {middle} text pixels"
    sides = [picture.text_pixels(shot, box, play.WHITE) for box in SIDE_BOXES]
    if max(sides) > 10:
        return f"the prompt is still shown: {sides} text pixels left and right of the middle"
    return None


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-loading-") as folder:
        level = os.path.join(folder, "large.tmj")
        scale_map.write_scale_map(TILES, TILES, level)
        with e2e.GameSession(args=["--map", level]) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)
            game.key_down("space")
            try:
                deadline = time.monotonic() + play.SCREEN_TIMEOUT
                last = "no screenshot taken"
                while True:
                    game.check_running()
                    shot = play.take(game, game.path("loading.png"))
                    last = loading_problem(shot)
                    if last is None:
                        break
                    play.check(play.gameplay_problem(shot) is not None,
                               "the run appeared without a loading screen before it")
                    play.check(time.monotonic() < deadline, f"no loading screen after Space: {last}")
            finally:
                game.key_up("space")
            play.wait_for_screen(game, game.path("run.png"), play.gameplay_problem)
            play.close_cleanly(game)


if __name__ == "__main__":
    sys.exit(play.run_test("test_play_loading_screen", run))
