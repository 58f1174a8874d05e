"""A designer's own level played with the Windows zip as a player unpacks it (Windows build only, under
Wine): `quagmoor.exe --map designer\\level.tmx`, started in the designer's folder, plays the TMX map with its
.tsx tileset and object template; the run shows the level and its template knights end it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_designer as designer  # noqa: E402
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_wine as wine  # noqa: E402


def run():
    with wine.unpacked_zip("quagmoor-zip-designer-") as unpacked:
        folder = os.path.join(unpacked, "Quagmoor")
        levels = os.path.join(unpacked, "my levels")
        level = designer.copy_level(levels)
        shots = os.environ.get("QUAGMOOR_SCREENSHOTS") or unpacked
        os.makedirs(shots, exist_ok=True)
        env = {"QUAGMOOR_WINE_PROGRAM": os.path.join(folder, "quagmoor.exe")}
        with e2e.GameSession(env=env, game_folder=folder, cwd=levels, args=["--map", level]) as game:
            designer.play_to_the_end(game, shots)
            play.close_cleanly(game)


if __name__ == "__main__":
    sys.exit(play.run_test("windows_zip_designer", run))
