"""A game folder the game may not write into costs the scores of the run, never the game: the run ends on
the end screen, each failed save is reported as "Error opening file: ..." and the window still closes
with exit status 0.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_play as play  # noqa: E402

SAVE_FAILED = "Error opening file: "
# Root writes through any permission bits, so there the game runs as nobody.
NOBODY = "65534"


def unprivileged_prefix():
    if os.geteuid() != 0:
        return []
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]


@contextlib.contextmanager
def wine_prefix_for(prefix):
    """The Windows build runs through Wine, which refuses a prefix another user owns: the unprivileged game
    gets a prefix of its own, set up before the game starts and removed afterwards. Yields the game's
    extra environment."""
    if not os.environ.get("QUAGMOOR_WINE_PROGRAM") or not prefix:
        yield {}
        return
    folder = tempfile.mkdtemp(prefix="quagmoor-wine-nobody-")
    os.chmod(folder, 0o755)
    wine_prefix = os.path.join(folder, "prefix")
    os.mkdir(wine_prefix)
    os.chown(wine_prefix, int(NOBODY), int(NOBODY))
    env = dict(os.environ, WINEPREFIX=wine_prefix, HOME=folder)
    try:
        subprocess.run([*prefix, "wineserver", "-p"], env=env, check=True, timeout=60)
        subprocess.run([*prefix, "wine", "cmd", "/c", "exit"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)
        yield {"WINEPREFIX": wine_prefix, "HOME": folder}
    finally:
        subprocess.run([*prefix, "wineserver", "-k"], env=env, timeout=60)
        shutil.rmtree(folder, ignore_errors=True)


def run():
    prefix = unprivileged_prefix()
    with wine_prefix_for(prefix) as env, play.standing_knights_session(env=env, command_prefix=prefix) as game:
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
