"""The Options screen as a player uses it: the master volume's slider, moved with the arrow keys and set by
a click, changes how loud the game's recorded sound is; the music's slider silences the music alone; the
sound switch and M show the same state; full screen switches the window; "Reset to defaults" brings every
option back; each change is kept in settings.json at once; Escape goes back to the title."""

import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_window as window  # noqa: E402
from quagmoor_play import check  # noqa: E402
from test_menus import HIGHLIGHT, TITLE_LINES, highlighted_line, title_with  # noqa: E402

LISTEN_SECONDS = 1.5
SETTLE_TIMEOUT = 30.0
# The Options screen's lines, by their middles, and its sliders' left end and width.
LINES = [150, 202, 254, 306, 358, 410, 462]
SLIDER_LEFT, SLIDER_WIDTH = 440, 230
VOLUME, MUSIC, EFFECTS, SOUND, FULL_SCREEN, RESET, BACK = range(7)


def slider_share(shot, line):
    """How much of a slider is filled, from its highlight-coloured pixels along its middle."""
    y = LINES[line]
    filled = sum(1 for x in range(SLIDER_LEFT, SLIDER_LEFT + SLIDER_WIDTH)
                 if play.close_to(HIGHLIGHT, 30)(shot.pixels[x, y]))
    return filled / SLIDER_WIDTH


def options_with(selected, volume=None):
    """The Options screen with line selected highlighted and, when given, the master slider at volume %."""
    def problem(shot):
        dark = shot.share_of_colour((0, 500, 800, 600), (20, 16, 32), tolerance=40)
        if dark < 0.5:
            return f"only {dark:.0%} of the Options screen's bottom is dark"
        # The sliders' fill has the highlight's colour too: only the column of names counts.
        line = highlighted_line(shot, LINES, 40, SLIDER_LEFT - 10)
        if line != selected:
            return f"the Options screen highlights line {line}, expected {selected}"
        if volume is not None and abs(slider_share(shot, VOLUME) - volume / 100) > 0.03:
            return f"the volume slider is {slider_share(shot, VOLUME):.0%} full, expected {volume} %"
        return None
    return problem


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-options-") as sound_folder:
        recorder = play.SoundRecorder(sound_folder)
        with e2e.GameSession(env=recorder.env()) as game:

            def settings():
                """The settings file's values; none before the first change writes it."""
                settings_file = play.settings_file(game)
                if not os.path.exists(settings_file):
                    return {}
                with open(settings_file, encoding="utf-8") as f:
                    return json.load(f)

            def loudness():
                mark = recorder.mark()
                recorder.wait_recorded(mark, LISTEN_SECONDS)
                levels = recorder.loudness(mark, recorder.mark())
                return sum(levels) / len(levels)

            game.wait_for_window(play.TITLE_PATTERN)
            recorder.wait_started()
            shot = lambda name, problem: play.wait_for_screen(game, game.path(name), problem)  # noqa: E731
            shot("title.png", title_with(0))
            for _ in range(2):
                game.press_key("Down")
            shot("title-options.png", title_with(2))
            game.press_key("Return")
            shot("options.png", options_with(VOLUME, 100))
            full = loudness()
            check(full > 0, "the Options screen plays no music")

            def press_until(key, setting, value):
                """Presses key, one stroke at a time, until the settings hold value (a loaded machine may
                miss a stroke; none counts twice)."""
                for _ in range(20):
                    if settings().get(setting) == value:
                        return
                    game.press_key(key)
                check(settings().get(setting) == value, f"{key} did not bring {setting} to {value}: {settings()}")

            press_until("Left", "volume", 50)
            shot("options-50.png", options_with(VOLUME, 50))
            e2e.wait_until(lambda: settings().get("volume") == 50, SETTLE_TIMEOUT, "the volume 50 in the settings")
            # The music's own loudness changes along the tune: a few stretches are listened to for one that
            # shows the halved amplitude.
            halves = []

            def halved():
                halves.append(loudness())
                return 0.3 * full < halves[-1] < 0.7 * full
            try:
                e2e.wait_until(halved, SETTLE_TIMEOUT, "half the loudness at 50 %")
            except e2e.E2EError:
                raise AssertionError(f"at 50 % the loudness was {halves}, at 100 % {full:.4f}") from None
            half = halves[-1]

            game.click(SLIDER_LEFT + 1, LINES[VOLUME])
            shot("options-0.png", options_with(VOLUME, 0))
            e2e.wait_until(lambda: loudness() == 0, SETTLE_TIMEOUT, "silence with the volume at 0")
            game.click(SLIDER_LEFT + SLIDER_WIDTH - 1, LINES[VOLUME])
            shot("options-100.png", options_with(VOLUME, 100))

            # The music's own slider, down to 0 with the keys: the music goes silent, the master stays.
            play.press_until_screen(game, "Down", game.path("options-music.png"), options_with(MUSIC))
            press_until("a", "music", 0)
            e2e.wait_until(lambda: loudness() == 0, SETTLE_TIMEOUT, "silence with the music at 0")
            check(settings().get("volume") == 100, f"the music's slider changed the master volume: {settings()}")

            # The sound switch and M are one state.
            game.move_pointer(200, LINES[SOUND])
            shot("options-sound.png", options_with(SOUND))
            game.press_key("Return")
            e2e.wait_until(lambda: settings().get("muted") is True, SETTLE_TIMEOUT, "the sound off in the settings")
            game.press_key("m")
            e2e.wait_until(lambda: settings().get("muted") is False, SETTLE_TIMEOUT, "M turning the sound on")

            old = game.window
            game.click(200, LINES[FULL_SCREEN])
            window.wait_for_new_window(game, old, tuple(game.screen_size))
            e2e.wait_until(lambda: settings().get("fullscreen") is True, SETTLE_TIMEOUT, "full screen in the settings")

            # The picture fills the screen at a whole scale, centred: the click lands on the picture's line.
            scale = min(game.screen_size[0] // play.WIDTH, game.screen_size[1] // play.HEIGHT)
            left = (game.screen_size[0] - play.WIDTH * scale) // 2
            top = (game.screen_size[1] - play.HEIGHT * scale) // 2
            old = game.window
            game.click(left + 200 * scale, top + LINES[RESET] * scale)
            window.wait_for_new_window(game, old, (play.WIDTH, play.HEIGHT))
            e2e.wait_until(lambda: {k: v for k, v in settings().items() if k != "controls"} ==
                           {"fullscreen": False, "volume": 100, "muted": False, "music": 100, "effects": 100},
                           SETTLE_TIMEOUT, "the default settings")
            e2e.wait_until(lambda: loudness() > 0.7 * full, SETTLE_TIMEOUT, "the music at full volume after the reset")

            play.press_until_screen(game, "Escape", game.path("title-back.png"), title_with(0))
            play.close_cleanly(game)
            print(f"options: loudness {full:.4f} at 100 %, {half:.4f} at 50 %; every option kept and reset")


if __name__ == "__main__":
    sys.exit(play.run_test("test_options", run))
