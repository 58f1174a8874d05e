"""A resized window keeps the picture's shape: the 800 x 600 picture is scaled uniformly, centred between
black bars, on the title screen, during a run and on the end screen; from twice the size on it is enlarged
by exactly a whole number, each pixel a square."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_window as window  # noqa: E402

# (name, window width, height, where the picture is expected: left, top, width, height)
RUN_SIZES = [
    ("run-wide", 1800, 900, (300, 0, 1200, 900)),  # scale 1.5, bars left and right
    ("run-tall", 1200, 1300, (0, 200, 1200, 900)),  # scale 1.5, bars above and below
]
END_SIZES = [
    ("end-wide", 1400, 450, (400, 0, 600, 450)),  # scale 0.75
    ("end-tall", 600, 900, (0, 225, 600, 450)),
]


def check_title_enlarged(game):
    reference = play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)
    exactly_twice = window.upscale_problem(reference, 2)
    window.resize(game, 1600, 1200)
    window.wait_for_letterboxed(game, "title-2x.png", (0, 0, 1600, 1200), exactly_twice)
    # 2.125 times would fit, but whole pixels win: twice, with 50-pixel bars all round.
    window.resize(game, 1700, 1300)
    window.wait_for_letterboxed(game, "title-2x-bars.png", (50, 50, 1600, 1200), exactly_twice)


def check_sizes(game, sizes, problem):
    for name, width, height, viewport in sizes:
        window.resize(game, width, height)
        window.wait_for_letterboxed(game, f"{name}.png", viewport, problem)


def run():
    with play.standing_knights_session(window.session) as game:
        game.wait_for_window(play.TITLE_PATTERN)
        check_title_enlarged(game)

        game.press_key("space")
        check_sizes(game, RUN_SIZES, window.run_problem)

        game.press_key("Escape")
        window.wait_for_letterboxed(game, "end.png", RUN_SIZES[-1][3], window.end_problem)
        check_sizes(game, END_SIZES, window.end_problem)

        play.close_cleanly(game)
        problem = play.trace_files_problem(game)
        play.check(problem is None, problem)


if __name__ == "__main__":
    sys.exit(play.run_test("test_window_resize", run))
