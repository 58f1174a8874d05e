"""The game installed from the package plays through its launcher: unpacked with dpkg -x and started as
/usr/games/quagmoor with HOME and XDG_DATA_HOME in a temporary folder, it shows the title screen, plays a
run to the end screen, and leaves its score and trace files in the player's folder
$XDG_DATA_HOME/quagmoor/bin, beside a link ../assets to the installed assets, and nothing in the
installed tree."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_package as pkg  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

PLAYER_FILES = {"highscores.txt", "score.txt", "startup.json", "runtime.json"}


def numbers(path):
    with open(path, encoding="ascii") as f:
        return [int(token) for token in f.read().split()]


def play_installed(root, home):
    data_home = os.path.join(home, "data")
    folder = os.path.join(data_home, "quagmoor", "bin")
    env = {"HOME": home, "XDG_DATA_HOME": data_home}
    with e2e.GameSession(binary=root.path(pkg.LAUNCHER), env=env) as game:
        play.start_run(game)
        # The launcher has replaced itself by the installed game, running in the player's folder.
        play.check(os.path.realpath(f"/proc/{game.pid}/exe") == os.path.realpath(root.path(pkg.PROGRAM)),
                   f"the process is {os.path.realpath(f'/proc/{game.pid}/exe')}, not the installed game")
        play.check(os.path.realpath(f"/proc/{game.pid}/cwd") == os.path.realpath(folder),
                   f"the game runs in {os.path.realpath(f'/proc/{game.pid}/cwd')}, expected {folder}")
        game.press_key("Escape")
        play.wait_for_screen(game, game.path("end.png"), play.end_screen_problem)
        play.close_cleanly(game)
        stray = sorted(PLAYER_FILES & set(os.listdir(game.folder)))
        play.check(not stray, f"the game wrote {stray} into the folder it was started from")

    written = set(os.listdir(folder))
    play.check(PLAYER_FILES <= written, f"the player's folder {folder} holds {sorted(written)}")
    score, highscores = numbers(os.path.join(folder, "score.txt")), numbers(os.path.join(folder, "highscores.txt"))
    play.check(len(score) == 1 and highscores == score,
               f"after one run score.txt holds {score} and highscores.txt {highscores}")
    assets = os.path.join(data_home, "quagmoor", "assets")
    play.check(os.path.islink(assets) and os.path.realpath(assets) == os.path.realpath(root.path(pkg.ASSETS)),
               f"{assets} does not link to the installed assets {root.path(pkg.ASSETS)}")
    print(f"the run scored {score[0]}; the player's folder holds {sorted(written)}")


def run():
    with pkg.UnpackedPackage(pkg.find_deb()) as root:
        with pkg.player_home() as home:
            play_installed(root, home)
        new = root.new_files()
        play.check(not new, f"the installed game wrote beside its installed files: {new}")


if __name__ == "__main__":
    sys.exit(play.run_test("test_installed_game", run))
