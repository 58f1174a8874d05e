"""quagmoor --map with a relative path plays that map: the level, written by the test into a folder beside
the game's with a space and a letter beyond ASCII in its name, is named from the folder the game is started
in, and the run shows its floor, its player and the HUD. The map's path alone, absolute as a file manager
or a drop on the program gives it, plays the same level."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402


def run():
    with maps.game_tree("quagmoor-map-") as root:
        maps.write_level(os.path.join(root, "my levels"), "m\u00f6or.tmj", maps.TEAL)
        game_folder = os.path.join(root, "bin")
        dropped = os.path.join(root, "my levels", "m\u00f6or.tmj")
        for args in (["--map", "../my levels/m\u00f6or.tmj"], [dropped]):
            with e2e.GameSession(game_folder=game_folder, args=args) as game:
                shot = maps.start_run(game, game.path("run.png"), maps.TEAL)
                print(f"{args}: the run shows the map's floor over {maps.floor_share(shot, maps.TEAL):.0%} of "
                      "the play area")
                play.close_cleanly(game)
                problems = maps.map_problems(game.output())
                play.check(not problems, f"the game reported problems with the map: {problems[:5]}")

if __name__ == "__main__":
    sys.exit(play.run_test("test_map_option", run))
