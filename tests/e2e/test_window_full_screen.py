"""F11 switches a run to full screen and back: the window takes the screen's size with the picture
letterboxed in it, the run goes on (the points counter keeps counting), F11 again returns to the 800 x 600
window, and closing the window in full screen saves the run's points once."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_play as play  # noqa: E402
import quagmoor_window as window  # noqa: E402

# The 2000 x 1500 screen holds the picture at scale 2 (2.5 would fit), centred.
FULL_SCREEN_PICTURE = (200, 150, 1600, 1200)
WINDOW_SIZE = (play.WIDTH, play.HEIGHT)
# Walking diagonally for a second or more earns a point: the strolls zigzag eastwards.
STROLLS = [["d", "s"], ["d", "w"], ["d", "s"]]
STROLL_SECONDS = 1.3
# Holding A walks the player left within a second, moving the level at least this far right on the screen. A
# stuck D never lets that happen however long A is held, so the wait is as generous as for any screen: on a
# loaded machine each look at the 2000 x 1500 window takes seconds.
MIN_SHIFT = 8
# A new full-screen window takes its place within this time.
SETTLE_SECONDS = 10.0


def switch(game, size):
    """Presses F11 and waits for the game's new window of size; returns its geometry."""
    old = game.window
    game.press_key("F11")
    return window.wait_for_new_window(game, old, size)


def walk_into_full_screen(game, run_shot):
    """Holds D until the view moves, switches to full screen with D still down and never releases it there
    (its release would reach only the old window), then holds A: the player must walk left, which a stuck D
    would prevent (right wins over left). Returns the last full-screen shot."""
    game.key_down("d")
    play.wait_for_screen(game, game.path("walking.png"), lambda shot: None if play.changed_share(
        run_shot, shot, play.PLAY_AREA) > 0.5 else "the view does not follow the player walking right")
    switch(game, window.SCREEN)
    # Under Wine, with no window manager, the new window appears a little off the corner and is then moved there.
    window.wait_for_geometry(game, (0, 0, *window.SCREEN), SETTLE_SECONDS, "in full screen the window")
    first = window.wait_for_letterboxed(game, "full-screen.png", FULL_SCREEN_PICTURE, window.run_problem)

    # Compared with the screenshot before: the camera may still glide after the player's walk to the right.
    previous = [first]

    def walked_left(shot):
        shift = window.content_shift(previous[0], shot)
        previous[0] = shot
        if shift >= MIN_SHIFT:
            return None
        # A held key repeats its press, as a keyboard's does: under Wine on a loaded machine the first press
        # can reach the new window before it has the focus, and taking the focus then releases every key.
        # A stuck D still wins over any number of presses of A.
        game.key_down("a")
        return f"holding A after the switch moved the level {shift} pixels to the right, not the player left: D sticks"
    game.key_down("a")
    try:
        return window.wait_for_letterboxed(game, "full-screen-left.png", FULL_SCREEN_PICTURE,
                                           lambda shot: walked_left(shot) or window.run_problem(shot))
    finally:
        game.key_up("a")


def check_points_keep_counting(game, first):
    before = window.counter_pixels(first)
    for keys in STROLLS:
        play.hold_keys(game, keys, STROLL_SECONDS)
        shot = window.wait_for_letterboxed(game, "full-screen-later.png", FULL_SCREEN_PICTURE, window.run_problem)
        if len(window.counter_pixels(shot) ^ before) > 20:
            return
    raise AssertionError(f"the points counter in full screen did not change after {len(STROLLS)} strolls "
                         "of a second or more")


def run():
    with play.standing_knights_session(window.session) as game:
        run_shot = play.start_run(game)
        first = walk_into_full_screen(game, run_shot)
        game.wait_for_title(play.TITLE_PATTERN)
        check_points_keep_counting(game, first)

        switch(game, WINDOW_SIZE)
        window.wait_for_letterboxed(game, "windowed-again.png", (0, 0, *WINDOW_SIZE), window.run_problem)

        switch(game, window.SCREEN)
        play.check(not os.path.exists(game.path("score.txt")), "score.txt was written before the run ended")
        play.close_cleanly(game)

        score = play.read_numbers(game, "score.txt")
        highscores = play.read_numbers(game, "highscores.txt")
        play.check(len(score) == 1 and score[0] >= 1, f"score.txt holds {score}, expected the run's points")
        play.check(highscores == score, f"highscores.txt holds {highscores}, expected the run's points {score} once")
        exits = [event for event in game.trace_events("runtime.json") if event.get("name") == "fyr_gd::MainState::exit"]
        play.check(len(exits) == 1, f"the run was left {len(exits)} times (fyr_gd::MainState::exit in runtime.json)")


if __name__ == "__main__":
    sys.exit(play.run_test("test_window_full_screen", run))
