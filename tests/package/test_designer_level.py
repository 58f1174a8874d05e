"""A designer's own level, saved by Tiled as a TMX map with a .tsx tileset and an object template, played with
the installed game: `quagmoor --map designer/level.tmx`, typed in the designer's folder, goes through the
launcher of the unpacked package; the run shows the level and its template knights end it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_package as pkg  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_designer as designer  # noqa: E402
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402


def run():
    with pkg.UnpackedPackage(pkg.find_deb()) as root, pkg.player_home() as home:
        env = {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "LC_ALL": "C.UTF-8"}
        levels = os.path.join(home, "levels")
        level = designer.copy_level(levels)
        shots = os.path.join(home, "shots")
        os.makedirs(shots)
        with e2e.GameSession(binary=root.path(pkg.LAUNCHER), env=env, cwd=levels, args=["--map", level]) as game:
            designer.play_to_the_end(game, shots)
            play.close_cleanly(game)
            # The run names the knights "Enemy5" .. "Enemy10" it does not find; nothing else may go wrong.
            problems = [line for line in game.output().splitlines()
                        if "Could not load" in line or "Could not initialize" in line or "Error" in line]
            play.check(not problems, f"the game reported problems with the level: {problems[:5]}")


if __name__ == "__main__":
    sys.exit(play.run_test("test_designer_level", run))
