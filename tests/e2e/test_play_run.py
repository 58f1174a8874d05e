"""Space starts a run: the level, the player and the HUD show, D walks right, the run's music plays, and
F1 shows and hides the physics shapes."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

MUSIC_SECONDS = 2.0
WALK_TIMEOUT = 30.0


def check_walks_right(game, before, key="d"):
    """Holding key (D) moves the player right: drawn further right (the camera lags behind it) or the view
    moved."""
    start = play.find_player(before)
    x, y = start
    where_it_was = (x + 40, y + 48, x + 72, y + 80)  # the player's 32 x 32 box inside its frame
    last = ["no screenshot taken"]

    def walked():
        game.check_running()
        walking = play.take(game, game.path("walking.png"))
        if play.changed_share(before, walking, where_it_was) <= 0.3:
            last[0] = f"the screen is unchanged where the player was ({where_it_was})"
            return False
        now = play.find_player(walking)
        view_moved = play.changed_share(before, walking, play.PLAY_AREA)
        if (now is not None and now[0] >= x + 8) or view_moved > 0.5:
            return True
        last[0] = (f"neither the player moved right on the screen (from {start} to {now}) nor the view "
                   f"({view_moved:.0%} of the play area changed)")
        return False
    try:
        game.hold_key_until(key, walked, WALK_TIMEOUT, f"the player to walk right while {key} is held")
    except e2e.E2EError as error:
        raise AssertionError(f"{error}: {last[0]}")


def check_debug_view(game):
    baseline = play.debug_green_pixels(play.wait_for_screen(game, game.path("shapes-off.png"), play.run_screen_problem))
    game.press_key("F1")
    play.wait_for_screen(game, game.path("physics.png"), play.debug_view_problem(baseline, True))
    game.press_key("F1")
    play.wait_for_screen(game, game.path("physics-off.png"), play.debug_view_problem(baseline, False))


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-sound-") as sound_folder:
        recorder = play.SoundRecorder(sound_folder)
        with play.standing_knights_session(env=recorder.env()) as game:
            before = play.start_run(game)
            # The menu stops its music when it is left, so what plays from here on is the run's.
            mark = recorder.mark()
            check_walks_right(game, before)
            check_debug_view(game)
            audible, levels = recorder.audible_since(mark, MUSIC_SECONDS)
            play.check(audible, "the run's music is not audible; loudness per tenth of a second: "
                                f"{[round(level, 4) for level in levels]}")
            play.close_cleanly(game)


if __name__ == "__main__":
    sys.exit(play.run_test("test_play_run", run))
