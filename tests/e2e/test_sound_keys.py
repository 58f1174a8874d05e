"""M silences everything the game plays and M again brings it back, as recorded from the game's own sound
output (OpenAL Soft's wave writer)."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

LISTEN_SECONDS = 2.0
SILENT_TIMEOUT = 30.0


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-sound-") as sound_folder:
        recorder = play.SoundRecorder(sound_folder)
        with e2e.GameSession(env=recorder.env()) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            recorder.wait_started()
            play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)
            audible, levels = recorder.audible_since(recorder.mark(), LISTEN_SECONDS)
            play.check(audible, f"no music before M: {[round(level, 4) for level in levels]}")

            game.press_key("m")
            last = [None]

            def silent():
                mark = recorder.mark()
                recorder.wait_recorded(mark, LISTEN_SECONDS)
                last[0] = recorder.loudness(mark, recorder.mark())
                return max(last[0]) == 0
            try:
                e2e.wait_until(silent, SILENT_TIMEOUT, "silence after M")
            except e2e.E2EError as failure:
                raise AssertionError(f"{failure}: {[round(level, 4) for level in last[0]]}") from None

            game.press_key("m")
            e2e.wait_until(lambda: recorder.audible_since(recorder.mark(), LISTEN_SECONDS)[0], SILENT_TIMEOUT,
                           "the music to come back after M again")
            play.close_cleanly(game)
            # Under Wine the file goes to the AppData folder of the game's own Wine prefix: Wine sets
            # APPDATA itself, and the prefix goes with the game (test_settings covers the file on Linux).
            if not os.environ.get("QUAGMOOR_WINE_PROGRAM"):
                settings = os.path.join(game.root_folder, "config", "quagmoor", "settings.json")
                with open(settings, "r", encoding="utf-8") as f:
                    play.check('"muted": false' in f.read(), "the settings do not keep the sound on after M, M")


if __name__ == "__main__":
    sys.exit(play.run_test("test_sound_keys", run))
