"""quagmoor --map with a relative path plays that map: the level, written by the test into a folder beside
the game's with a space and a letter beyond ASCII in its name, is named from the folder the game is started
in, and the run shows its floor, its player and the HUD."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402


def run():
    root = tempfile.mkdtemp(prefix="quagmoor-map-")
    try:
        game_folder = os.path.join(root, "bin")
        os.mkdir(game_folder)
        os.symlink(os.path.join(e2e.source_dir(), "assets"), os.path.join(root, "assets"))
        maps.write_level(os.path.join(root, "my levels"), "m\u00f6or.tmj", maps.TEAL)
        with e2e.GameSession(game_folder=game_folder, args=["--map", "../my levels/m\u00f6or.tmj"]) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)
            shot = play.press_until_screen(game, "space", game.path("run.png"), maps.floor_problem(maps.TEAL))
            print(f"the run shows the map's floor over {maps.floor_share(shot, maps.TEAL):.0%} of the play area")
            play.close_cleanly(game)
            problems = maps.map_problems(game.output())
            play.check(not problems, f"the game reported problems with the map: {problems[:5]}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(play.run_test("test_map_option", run))
