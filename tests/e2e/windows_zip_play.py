"""The Windows zip as a player gets it (Windows build only, under Wine): unpacked into a folder whose name
has a letter beyond ASCII, quagmoor.exe started in the zip's own folder, as a double-click does, shows the
title, plays a run, shows the end screen and saves the scores into the zip's bin/ folder. The screenshots
stay in $QUAGMOOR_SCREENSHOTS when that is set."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_wine as wine  # noqa: E402


def run():
    # Players unpack it anywhere: a folder named in letters beyond ASCII must do too.
    with wine.unpacked_zip("quagmoor-zip-J\u00f6rg-") as unpacked:
        folder = os.path.join(unpacked, "Quagmoor")
        play.check(os.listdir(os.path.join(folder, "bin")) == [], "the zip's bin/ folder is not empty")
        env = {"QUAGMOOR_WINE_PROGRAM": os.path.join(folder, "quagmoor.exe")}
        shots = os.environ.get("QUAGMOOR_SCREENSHOTS") or unpacked
        os.makedirs(shots, exist_ok=True)
        with e2e.GameSession(env=env, game_folder=folder) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            play.wait_for_screen(game, os.path.join(shots, "title.png"), play.title_screen_problem)
            game.press_key("space")
            play.wait_for_screen(game, os.path.join(shots, "run.png"), play.gameplay_problem)
            game.press_key("Escape")
            play.wait_for_screen(game, os.path.join(shots, "end.png"), play.end_screen_problem)
            play.close_cleanly(game)
        written = sorted(os.listdir(os.path.join(folder, "bin")))
        for name in ("highscores.txt", "score.txt", "startup.json", "runtime.json"):
            play.check(name in written, f"the game did not write {name} into the zip's bin/ folder: {written}")
        play.check(sorted(os.listdir(folder)) == ["README.txt", "assets", "bin", "licenses", "openal32.dll",
                                                  "quagmoor.exe"],
                   f"the game wrote beside its program: {sorted(os.listdir(folder))}")
        print(f"played from the unpacked zip; bin/ holds {written}; screenshots in {shots}")


if __name__ == "__main__":
    sys.exit(play.run_test("windows_zip_play", run))
