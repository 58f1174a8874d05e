"""Full screen is kept between starts: after F11 and a close the next start opens in full screen, and
--windowed wins over that for one start. A settings file broken by hand costs one line on the error output
and the settings, never the start."""

import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import test_focus  # noqa: E402
import quagmoor_window as window  # noqa: E402

SETTLE_SECONDS = 10.0


def start(config, **kwargs):
    return window.session(env={"XDG_CONFIG_HOME": config}, **kwargs)


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-config-") as config:
        settings = os.path.join(config, "quagmoor", "settings.json")
        with start(config) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            old = game.window
            game.press_key("F11")
            window.wait_for_new_window(game, old, window.SCREEN)
            play.close_cleanly(game)
        with open(settings, "r", encoding="utf-8") as f:
            kept = json.load(f)
        play.check(kept.get("fullscreen") is True, f"F11 was not kept: {kept}")

        with start(config) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            window.wait_for_geometry(game, (0, 0, *window.SCREEN), SETTLE_SECONDS, "the second start's window")
            play.close_cleanly(game)

        with start(config, args=("--windowed",)) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            play.wait_for_screen(game, game.path("windowed.png"), play.title_screen_problem)
            play.close_cleanly(game)

        with open(settings, "w", encoding="utf-8") as f:
            f.write('{"fullscreen": true, "volume": "loud"')
        with start(config) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            play.wait_for_screen(game, game.path("defaults.png"), play.title_screen_problem)
            play.close_cleanly(game)
            lines = [line for line in game.output().splitlines() if "settings" in line]
        play.check(len(lines) == 1 and settings in lines[0],
                   f"a broken settings file gave {len(lines)} lines about it, expected one naming it: {lines}")


if __name__ == "__main__":
    if os.environ.get("QUAGMOOR_WINE_PROGRAM"):
        # Wine sets APPDATA to the AppData folder of its prefix whatever the environment says, and each game
        # started here gets a Wine prefix of its own, removed with it: nothing can outlive one start. The
        # Windows folder is tested by the unit tests (GameSettings.*) under Wine.
        print("SKIP test_settings: under Wine the settings file lives in each start's own Wine prefix")
        sys.exit(test_focus.SKIPPED)
    sys.exit(play.run_test("test_settings", run))
