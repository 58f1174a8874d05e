"""A whole game under Xvfb: title, run, end screen, title again, and a run ended by closing the window.

Space starts a run, Escape ends it on the end screen, R returns to the title; each end of a run, also by
closing the window, writes "highscores.txt" and "score.txt" exactly once.
"""

import glob
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

SCREEN_TIMEOUT = 60.0


def read_ints(path):
    with open(path, "r", encoding="ascii") as f:
        text = f.read()
    assert text.endswith("\n"), f"{path} does not end with a line feed: {text!r}"
    return [int(line) for line in text.splitlines()]


def mean_difference(a, b):
    """Mean absolute difference of two equally sized RGB row lists, 0 to 255."""
    total = 0
    count = 0
    for row_a, row_b in zip(a, b):
        # Every 7th byte keeps this cheap and still covers the whole picture.
        for i in range(0, len(row_a), 7):
            total += abs(row_a[i] - row_b[i])
            count += 1
    return total / max(count, 1)


def brightness(rows):
    return mean_difference(rows, [bytes(len(row)) for row in rows])


class ScreensTest(unittest.TestCase):
    def setUp(self):
        self.shots = os.environ.get("QUAGMOOR_SCREENSHOT_DIR")

    def capture(self, game, name):
        path = os.path.join(self.shots or game.root_folder, name)
        game.screenshot(path)
        return self.grab(game)

    def grab(self, game):
        geometry = game.window.get_geometry()
        image = game.window.get_image(0, 0, geometry.width, geometry.height, e2e.X.ZPixmap, 0xFFFFFFFF)
        return e2e.rgb_rows(image.data, geometry.width, geometry.height, game.display, game._visual_masks())

    def wait_for_screen(self, game, reference, same, what):
        def check():
            game.check_running()
            difference = mean_difference(self.grab(game), reference)
            return (difference < 3.0) == same
        e2e.wait_until(check, SCREEN_TIMEOUT, what)

    def press_until_screen(self, game, key, reference, same, what):
        """Holds key until the screen is (same) or is no longer (not same) the reference picture."""
        game.key_down(key)
        try:
            self.wait_for_screen(game, reference, same, what)
        finally:
            game.key_up(key)

    def test_title_run_end_screen_title_and_closing_during_a_run(self):
        with play.standing_knights_session() as game:
            game.wait_for_title(r"Quagmoor \| FPS: \d+")
            # The menu is entered in the first frame; give it a moment to have drawn.
            e2e.wait_until(lambda: brightness(self.grab(game)) > 5, SCREEN_TIMEOUT,
                           "the title screen to show its picture")
            menu = self.capture(game, "menu.png")

            self.press_until_screen(game, "space", menu, False, "the run to replace the title screen")
            self.capture(game, "run.png")
            self.assertFalse(os.path.exists(game.path("score.txt")), "nothing is saved during a run")

            game.hold_key_until("Escape", lambda: os.path.exists(game.path("score.txt")), SCREEN_TIMEOUT,
                                "score.txt")
            self.wait_for_screen(game, menu, False, "the end screen")
            self.capture(game, "end.png")
            score = read_ints(game.path("score.txt"))
            table = read_ints(game.path("highscores.txt"))
            self.assertEqual(len(score), 1)
            self.assertEqual(table, score, "the first run's points are the whole table")

            self.press_until_screen(game, "r", menu, True, "the title screen again, at the same place")
            self.capture(game, "menu-again.png")

            self.press_until_screen(game, "space", menu, False, "the second run")
            status = game.close()
            self.assertEqual(status, 0, game.output())

            second = read_ints(game.path("score.txt"))
            table = read_ints(game.path("highscores.txt"))
            self.assertEqual(len(second), 1)
            self.assertEqual(sorted(score + second, reverse=True), table,
                             "closing the window saved the second run once")
            self.assertFalse(glob.glob(glob.escape(game.path("highscores.txt")) + ".*.tmp"))


if __name__ == "__main__":
    unittest.main()
