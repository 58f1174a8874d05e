"""The real program's command line, decided before any window opens: --help and --version print and exit 0,
options it cannot use print the reason and the usage on the error output and exit 2, and a --map that cannot be
read (missing, not JSON) is named with the reader's reason and exits 1. Each game runs with no X display at
all, so one that went on to open its window would fail and say so."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402

USAGE = ("usage: quagmoor [--map FILE | FILE] [--record FILE | --replay FILE [--headless]] [--fullscreen | --windowed]"
         " [--trace] [--help] [--version]\n")


def project_version():
    with open(os.path.join(e2e.source_dir(), "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(Quagmoor VERSION (\S+)", f.read())
    return match.group(1)


def run():
    with maps.game_tree("quagmoor-cli-") as root:
        check_all(os.path.join(root, "bin"))


def check_all(bin_folder):
    for option in ("--help", "-h"):
        status, out, err = e2e.run_without_display([option], bin_folder)
        maps.check_exits_before_window(status, out, err, 0)
        check(out.startswith(USAGE), f"{option} does not start with the usage:\n{out}")
        for expected in ("--map FILE", "--version", "F5", "F11", "W A S D", "Escape", "highscores.txt", "runtime.json",
                         '"Player0"', '"Enemy1" to "Enemy10"', '"Collider"', "(trans)", "isometric",
                         "1000000 tiles drawn", "LEVELS.md"):
            check(expected in out, f"{option} does not mention {expected!r}:\n{out}")
        check(err == "", f"{option} wrote to the error output:\n{err}")

    status, out, err = e2e.run_without_display(["--version"], bin_folder)
    maps.check_exits_before_window(status, out, err, 0)
    check(out == f"quagmoor {project_version()}\n", f"--version printed {out!r}, expected the project's version")

    mistakes = [
        (["--bogus"], "quagmoor: unknown option --bogus\n"),
        (["--map"], "quagmoor: --map needs a map file\n"),
        (["--map="], "quagmoor: --map needs a map file\n"),
        (["--help", "--full-screen"], "quagmoor: unknown option --full-screen\n"),
        (["--fullscreen", "--windowed"], "quagmoor: --fullscreen and --windowed cannot be given together\n"),
        # Only a map file may stand alone (it plays as --map does).
        (["notes.txt"], "quagmoor: unexpected argument notes.txt (a map is a .tmx or .tmj file, or given with "
                        "--map FILE)\n"),
    ]
    for args, reason in mistakes:
        status, out, err = e2e.run_without_display(args, bin_folder)
        maps.check_exits_before_window(status, out, err, 2)
        check(err == reason + USAGE, f"{args} wrote {err!r} to the error output, expected {reason + USAGE!r}")
        check(out == "", f"{args} wrote to the standard output: {out!r}")

    # A JSON file broken half-way, under a name with a space and letters beyond ASCII.
    broken = os.path.join(bin_folder, "..", "levels", "broken m\u00e4p.tmj")
    os.makedirs(os.path.dirname(broken))
    with open(broken, "w", encoding="utf-8") as f:
        f.write('{"width": 30, "height": ')
    # A map file alone is read as --map reads it.
    unreadable = [
        (["--map", "missing.tmx"], "missing.tmx", "no map file"),
        (["--map", "../levels/broken m\u00e4p.tmj"], "levels/broken m\u00e4p.tmj", ""),
        (["../levels/broken m\u00e4p.tmj"], "levels/broken m\u00e4p.tmj", ""),
    ]
    for args, named, reason in unreadable:
        status, out, err = e2e.run_without_display(args, bin_folder)
        maps.check_exits_before_window(status, out, err, 1)
        lines = err.splitlines()
        check(len(lines) == 2 and lines[0].startswith('Error loading "') and lines[0].endswith(named + '"'),
              f"{args}: expected one message naming the file, got:\n{err}")
        check(lines[1].strip() and reason in lines[1], f"{args}: no reason ({reason!r}) on line 2:\n{err}")
        check(out == "", f"{args} wrote to the standard output: {out!r}")
    print("help, version, mistakes and unreadable maps all answered before a window")


if __name__ == "__main__":
    sys.exit(run_test("test_command_line", run))
