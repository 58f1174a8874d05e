"""The title screen shows its picture and the white prompt, and the menu music is heard."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

MUSIC_SECONDS = 2.0


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-sound-") as sound_folder:
        recorder = play.SoundRecorder(sound_folder)
        with e2e.GameSession(env=recorder.env()) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            recorder.wait_started()
            play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)
            audible, levels = recorder.audible_since(recorder.mark(), MUSIC_SECONDS)
            play.check(audible, "the menu music is not audible on the title screen; loudness per tenth of a "
                                f"second: {[round(level, 4) for level in levels]}")
            play.close_cleanly(game)


if __name__ == "__main__":
    sys.exit(play.run_test("test_play_title_screen", run))
