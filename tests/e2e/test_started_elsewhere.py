"""The game typed as bin/quagmoor from a folder with no ../assets (the source tree's root, say) finds its assets
beside its own program and plays in that program's folder: a recorded run replays without a window to the
end it recorded, and --map with a path taken from the folder the command was typed in plays that level with
its floor, its player and the HUD, writing the score files beside the program, not where it was typed."""

import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_wine  # noqa: E402

SKIP = 77
REPLAYED_RUN = "walk_escape"


def lay_out_game(root):
    """A copy of the game in root/game/bin beside a link root/game/assets, as a build lays it out; returns the
    program's path. A copy, not a link: the game names its folder from the file it runs from."""
    program_folder = os.path.join(root, "game", "bin")
    os.makedirs(program_folder)
    os.symlink(os.path.join(e2e.source_dir(), "assets"), os.path.join(root, "game", "assets"))
    program = os.path.join(program_folder, "quagmoor")
    shutil.copy2(e2e.game_binary(), program)
    return program


def check_headless_replay(program, typed_in, root):
    recording = os.path.join(e2e.source_dir(), "tests", "replays", REPLAYED_RUN + ".rec")
    with open(os.path.join(e2e.source_dir(), "tests", "replays", REPLAYED_RUN + ".json"), encoding="utf-8") as f:
        expected = json.load(f)["outcome"]
    xvfb = e2e.Xvfb(os.path.join(root, "xvfb.log"))
    try:
        status, out, err = e2e.run_without_display(["--replay", recording, "--headless"], typed_in,
                                                   {"DISPLAY": xvfb.name}, binary=program)
    finally:
        xvfb.stop()
    play.check(status == 0, f"the replay typed in {typed_in} exited {e2e.describe_status(status)}:\n{err}")
    play.check(json.loads(out) == expected, f"the replay ended {out.strip()}, its run {expected}")
    print(f"replayed from a folder without assets: {out.strip()}")


def check_map_from_typed_folder(program, typed_in, root):
    maps.write_level(root, "level.tmj", maps.TEAL)
    game_folder = os.path.dirname(program)
    with e2e.GameSession(binary=program, game_folder=game_folder, cwd=typed_in,
                         args=["--map", "../level.tmj"]) as game:
        shot = maps.start_run(game, os.path.join(root, "run.png"), maps.TEAL)
        print(f"the run shows the map's floor over {maps.floor_share(shot, maps.TEAL):.0%} of the play area")
        game.press_key("Escape")
        e2e.wait_until(lambda: os.path.exists(os.path.join(game_folder, "score.txt")), e2e.EXIT_TIMEOUT,
                       "the score file beside the program")
        play.close_cleanly(game)
    play.check(not os.path.exists(os.path.join(typed_in, "score.txt")),
               "the game wrote its score into the folder the command was typed in")


def run():
    root = tempfile.mkdtemp(prefix="quagmoor-elsewhere-")
    try:
        program = lay_out_game(root)
        typed_in = os.path.join(root, "typed here")
        os.mkdir(typed_in)
        check_headless_replay(program, typed_in, root)
        check_map_from_typed_folder(program, typed_in, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if quagmoor_wine.wanted():
        # The Windows zip's tests start quagmoor.exe from its own folder: the same rule's other layout.
        print("SKIP test_started_elsewhere: the program copied here would be the Wine launcher script")
        sys.exit(SKIP)
    sys.exit(play.run_test("test_started_elsewhere", run))
