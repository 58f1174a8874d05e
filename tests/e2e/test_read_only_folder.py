"""A game folder the game may not write into costs the scores of the run, never the game: the run ends on
the end screen, each failed save is reported as "Error opening file: ..." and the window still closes
with exit status 0.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_play as play  # noqa: E402

SAVE_FAILED = "Error opening file: "
# Root writes through any permission bits, so there the game runs as nobody.
NOBODY = "65534"


def unprivileged_prefix():
    if os.geteuid() != 0:
        return []
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]


def run():
    prefix = unprivileged_prefix()
    # Under Wine the game's prefix must be its own user's.
    owner = int(NOBODY) if prefix else None
    with play.standing_knights_session(command_prefix=prefix, wine_owner=owner) as game:
        # The game must still reach ../assets, but may write nothing beside itself. Screenshots go elsewhere.
        os.chmod(game.root_folder, 0o755)
        os.chmod(game.folder, 0o555)
        shots = game.root_folder
        game.wait_for_window(play.TITLE_PATTERN)
        play.wait_for_screen(game, os.path.join(shots, "title.png"), play.title_screen_problem)
        play.press_until_screen(game, "space", os.path.join(shots, "run.png"), play.gameplay_problem)
        play.press_until_screen(game, "Escape", os.path.join(shots, "end.png"), play.end_screen_problem)
        play.press_until_screen(game, "r", os.path.join(shots, "title-again.png"), play.title_screen_problem)
        play.close_cleanly(game)

        play.check(os.listdir(game.folder) == [], f"the game wrote into its read-only folder: {os.listdir(game.folder)}")
        failures = [line for line in game.output().splitlines() if line.startswith(SAVE_FAILED)]
        play.check(failures, f"no failed save was reported; the game's output:\n{game.output()}")
        print("\n".join(failures))


if __name__ == "__main__":
    sys.exit(play.run_test("test_read_only_folder", run))
