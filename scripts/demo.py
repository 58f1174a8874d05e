"""Plays a short scripted round of Quagmoor in a private X server, the way a player would, from bin/.

Started by `make run` (scripts/run.sh) when there is no display. It walks through every screen: the title,
a run with walking in all four directions and a dash, the physics view (F1) on and off, the end screen
(Escape), the title again (R), and closes the window the way a window manager does. A screenshot of each
screen goes to bin/screenshots/. Exits 0 when every screen showed up as expected.
"""

import os
import sys
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

BIN = os.path.join(REPO, "bin")
SHOTS = os.path.join(BIN, "screenshots")
WALK_SECONDS = 0.6
STARTED = time.monotonic()


def shot_path(name):
    return os.path.join(SHOTS, name + ".png")


def step(text):
    print(f"demo: {time.monotonic() - STARTED:5.1f} s  {text}", flush=True)


def play_round(game):
    step("waiting for the title screen")
    game.wait_for_window(play.TITLE_PATTERN)
    play.wait_for_screen(game, shot_path("1-title"), play.title_screen_problem)

    step("Space: a run starts")
    game.press_key("space")
    play.wait_for_screen(game, shot_path("2-run"), play.gameplay_problem)

    for key, direction in (("d", "right"), ("s", "down"), ("a", "left"), ("w", "up")):
        step(f"walking {direction}")
        play.hold_keys(game, [key], WALK_SECONDS)
    step("dash to the right")
    game.key_down("d")
    try:
        time.sleep(0.1)
        game.press_key("space")
        time.sleep(0.2)
        play.take(game, shot_path("3-dash"))
    finally:
        game.key_up("d")
    walked = play.wait_for_screen(game, shot_path("4-walked"), play.run_screen_problem)

    step("F1: the physics shapes show")
    baseline = play.debug_green_pixels(walked)
    game.press_key("F1")
    play.wait_for_screen(game, shot_path("5-physics-view"), play.debug_view_problem(baseline, True))
    step("F1 again: they hide")
    game.press_key("F1")
    play.wait_for_screen(game, shot_path("6-physics-view-off"), play.debug_view_problem(baseline, False))

    step("Escape: the run ends")
    game.press_key("Escape")
    play.wait_for_screen(game, shot_path("7-end"), play.end_screen_problem)
    score = play.read_numbers(game, "score.txt")

    step("R: back to the title")
    game.press_key("r")
    play.wait_for_screen(game, shot_path("8-title-again"), play.title_screen_problem)

    step("closing the window")
    status = game.close()
    if status != 0:
        raise e2e.E2EError(f"the game exited with status {e2e.describe_status(status)}:\n{game.output()}")
    return score


def main():
    os.makedirs(SHOTS, exist_ok=True)
    for name in os.listdir(SHOTS):
        if name.endswith(".png"):
            os.remove(os.path.join(SHOTS, name))
    try:
        with e2e.GameSession(binary=os.path.join(BIN, "quagmoor"), game_folder=BIN) as game:
            score = play_round(game)
    except e2e.E2EError as failure:
        print(f"demo failed: {failure}", file=sys.stderr)
        return 1
    print(f"demo: screenshots of each screen are in {SHOTS}/")
    for name in sorted(os.listdir(SHOTS)):
        print(f"  {name}")
    print(f"demo: the run scored {score[0] if score else 'nothing'} points (bin/score.txt)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
