"""The installed launcher passes the command line on: started from a folder of the test's own as
`quagmoor --map <relative path>`, whose file name has a space, a leading dash and a letter beyond ASCII, the
game plays that map although it runs in the player's folder, and so it does given the map's absolute path
alone, as the desktop entry passes a file; `quagmoor --bogus` exits with status 2 and the
usage, as the game itself does."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_package as pkg  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402

LEVEL = "-my m\u00f6or.tmj"


def play_from(root, home):
    env = {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "LC_ALL": "C.UTF-8"}
    typed_in = os.path.join(home, "work")
    maps.write_level(os.path.join(typed_in, "levels"), LEVEL, maps.TEAL)
    launcher = root.path(pkg.LAUNCHER)

    status, out, err = e2e.run_without_display(["--bogus"], typed_in, env=env, binary=launcher)
    maps.check_exits_before_window(status, out, err, 2)
    play.check(err.endswith("usage: quagmoor [--map FILE | FILE] [--record FILE | --replay FILE [--headless]]"
                            " [--fullscreen | --windowed] [--trace] [--help] [--version]\n"),
               f"quagmoor --bogus did not print the usage on the error output:\n{err}")

    # As typed, and as the desktop entry starts it for a file opened from a file manager (its path alone).
    for args in (["--map", f"levels/{LEVEL}"], [os.path.join(typed_in, "levels", LEVEL)]):
        with e2e.GameSession(binary=launcher, env=env, cwd=typed_in, args=args) as game:
            player_folder = os.path.join(home, "data", "quagmoor", "bin")
            game.wait_for_window(play.TITLE_PATTERN)
            play.check(os.path.realpath(f"/proc/{game.pid}/cwd") == os.path.realpath(player_folder),
                       f"the game runs in {os.path.realpath(f'/proc/{game.pid}/cwd')}, expected {player_folder}")
            shots = tempfile.mkdtemp(prefix="quagmoor-shots-", dir=home)
            maps.start_run(game, os.path.join(shots, "run.png"), maps.TEAL)
            play.close_cleanly(game)
    print("the launcher passed the relative map, the map's path alone and the folder it was typed in on to the game")


def run():
    with pkg.UnpackedPackage(pkg.find_deb()) as root, pkg.player_home() as home:
        play_from(root, home)


if __name__ == "__main__":
    sys.exit(play.run_test("test_launcher_map", run))
