"""P pauses a run: the level stays on screen, dimmed under the pause text, and stands perfectly still, and the
paused game leaves the processor alone; P goes on, also when tapped as quickly as a player taps it. The focus
going to another window pauses the run as well."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import test_focus  # noqa: E402

STILL_SECONDS = 3.0
# A paused game wakes a few hundred times a second to look for events and draws once a second: a few per
# cent of a core. One that spins instead takes a whole core, or half of it on a busy machine.
PAUSED_CPU_SHARE = 0.25
# Players tap a key for 30 to 120 ms; the taps here are the quickest of those.
TAP_SECONDS = 0.03
TAPS = 3
TAP_TIMEOUT = 15


def tap(game, key):
    game.key_down(key)
    try:
        time.sleep(TAP_SECONDS)
    finally:
        game.key_up(key)


def run():
    with play.standing_knights_session() as game:
        game.wait_for_window(play.TITLE_PATTERN)
        other = test_focus.open_other_window(game)
        play.start_run(game)
        test_focus.focus(game, game.window)

        first = play.press_until_screen(game, "p", game.path("paused-1.png"), play.paused_problem)
        cpu_before, clock_before = e2e.cpu_seconds(game.pid), time.monotonic()
        time.sleep(STILL_SECONDS)
        share = (e2e.cpu_seconds(game.pid) - cpu_before) / (time.monotonic() - clock_before)
        second = play.take(game, game.path("paused-2.png"))
        changed = play.changed_share(first, second, (0, 0, play.WIDTH, play.HEIGHT), step=1, tolerance=0)
        play.check(changed == 0, f"the paused picture changed in {STILL_SECONDS} s ({changed:.2%} of its pixels)")
        print(f"paused, the game used {share:.1%} of a core")
        play.check(share < PAUSED_CPU_SHARE, f"the paused game used {share:.0%} of a core")

        for number in range(1, TAPS + 1):
            tap(game, "p")
            play.wait_for_screen(game, game.path(f"tapped-{number}.png"), play.run_screen_problem, TAP_TIMEOUT)
            if number < TAPS:
                play.press_until_screen(game, "p", game.path(f"paused-again-{number}.png"), play.paused_problem)
        print(f"{TAPS} taps of {TAP_SECONDS * 1000:.0f} ms each resumed the paused run")
        test_focus.focus(game, other)
        play.wait_for_screen(game, game.path("paused-away.png"), play.paused_problem)
        play.close_cleanly(game)


if __name__ == "__main__":
    if os.environ.get("QUAGMOOR_WINE_PROGRAM"):
        print("SKIP test_pause: under Wine without a window manager the game sees no keys after another X "
              "client moved the input focus (see test_focus)")
        sys.exit(test_focus.SKIPPED)
    sys.exit(play.run_test("test_pause", run))
