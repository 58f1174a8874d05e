"""The launcher of the installed game keeps every player's files in their own folder, and says so clearly
when it cannot: a data folder that is read-only or missing and impossible to create stops the start with a
message naming the folder and exit status 1, before the game could silently lose every score. Without
XDG_DATA_HOME the folder is ~/.local/share/quagmoor/bin, and the game's own exit status is passed on.

Each start has no display, so a game started by mistake would fail with SFML's display message instead."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_package as pkg  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

GAME_STARTED = "Failed to open X11 display"
# Root writes through any permission bits, so there the launcher runs as nobody.
NOBODY = 65534


def as_player():
    if os.geteuid() != 0:
        return []
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]


def start(command, env):
    base = {"PATH": "/usr/bin:/bin", "ALSOFT_DRIVERS": "null", "LC_ALL": "C.UTF-8"}
    result = subprocess.run([*as_player(), *command], env={**base, **env}, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=120)
    return result.returncode, result.stdout.decode(errors="replace")


def folder(base, *parts, mode=0o755):
    """Makes base/parts..., each new folder the player's; the last one gets mode."""
    path = base
    for part in parts:
        path = os.path.join(path, part)
        if not os.path.isdir(path):
            os.mkdir(path)
            if os.geteuid() == 0:
                os.chown(path, NOBODY, NOBODY)
    os.chmod(path, mode)
    return path


def refusal_cases(tmp):
    """(what, environment, the folder the message must name)."""
    read_only_data = folder(tmp, "read-only-data", mode=0o555)
    writable_data = folder(tmp, "data")
    read_only_bin = folder(writable_data, "quagmoor", "bin", mode=0o555)
    locked = folder(tmp, "locked", mode=0o555)
    own_assets = folder(tmp, "own", "quagmoor", "assets")
    elsewhere = folder(tmp, "elsewhere")
    linked_game = folder(tmp, "linked-game")
    os.symlink(elsewhere, os.path.join(linked_game, "quagmoor"))
    linked_bin = folder(tmp, "linked-bin")
    os.symlink(elsewhere, os.path.join(folder(linked_bin, "quagmoor"), "bin"))
    return [
        ("a read-only XDG_DATA_HOME", {"XDG_DATA_HOME": read_only_data, "HOME": tmp},
         os.path.join(read_only_data, "quagmoor", "bin")),
        ("a read-only player folder", {"XDG_DATA_HOME": writable_data, "HOME": tmp}, read_only_bin),
        ("a missing home that cannot be made", {"HOME": os.path.join(locked, "home")},
         os.path.join(locked, "home", ".local", "share", "quagmoor", "bin")),
        ("neither XDG_DATA_HOME nor HOME", {}, "XDG_DATA_HOME nor HOME"),
        ("a folder of the player's own where the assets link belongs",
         {"XDG_DATA_HOME": os.path.dirname(os.path.dirname(own_assets))}, own_assets),
        ("a quagmoor folder that is a link to another folder",
         {"XDG_DATA_HOME": linked_game}, os.path.join(linked_game, "quagmoor")),
        ("a bin that is a link to another folder", {"XDG_DATA_HOME": linked_bin},
         os.path.join(linked_bin, "quagmoor", "bin")),
    ]


def check_refusals(launcher, tmp):
    for what, env, named in refusal_cases(tmp):
        status, output = start([launcher], env)
        print(f"{what}: status {status}: {output.strip()}")
        play.check(status == 1, f"{what}: the launcher exited with {status}, expected 1; it said: {output!r}")
        play.check(GAME_STARTED not in output, f"{what}: the launcher started the game anyway: {output!r}")
        play.check(output.startswith("quagmoor: ") and named in output,
                   f"{what}: the launcher's message does not name {named}: {output!r}")


def check_missing_installation(root, tmp):
    """A launcher copied away from its installation finds no game beside it and says so."""
    stray = os.path.join(folder(tmp, "stray", "games"), "quagmoor")
    shutil.copy(root.path(pkg.LAUNCHER), stray)
    status, output = start([stray], {"HOME": folder(tmp, "stray-home")})
    play.check(status == 1 and output.startswith("quagmoor: the game program ") and "missing" in output,
               f"a launcher without its game exited with {status}: {output!r}")


def check_home_fallback(root, launcher, tmp):
    home = folder(tmp, "home")
    player = os.path.join(home, ".local", "share", "quagmoor")
    # A link left by an earlier installation elsewhere is pointed at this one.
    os.symlink("/nonexistent/share/games/quagmoor/assets",
               os.path.join(folder(home, ".local", "share", "quagmoor"), "assets"))
    status, output = start([launcher], {"HOME": home})
    # The game fails without a display; the launcher hands over its exit status unchanged.
    direct_status, direct_output = start([root.path(pkg.PROGRAM)], {"HOME": home})
    play.check(GAME_STARTED in output, f"the launcher did not start the game: {output!r}")
    play.check(status == direct_status and status != 0,
               f"the launcher exited with {status}, the game itself with {direct_status}")
    play.check(os.path.isdir(os.path.join(player, "bin")), f"without XDG_DATA_HOME {player}/bin was not made")
    play.check(os.path.realpath(os.path.join(player, "assets")) == os.path.realpath(root.path(pkg.ASSETS)),
               f"{player}/assets does not lead to the installed assets")


def check_folder_names(root, launcher, tmp):
    """A relative XDG_DATA_HOME is ignored, as the XDG base-directory rules say, and one that starts with "-"
    reaches no command as an option: the folder is made under HOME, and nothing named after the value."""
    for value in ("relative/data", "-data", "--help"):
        home = folder(tmp, "home-" + value.strip("-").replace("/", "-"))
        start_in = folder(tmp, "start-" + value.strip("-").replace("/", "-"))
        result = subprocess.run([*as_player(), launcher], cwd=start_in, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=120,
                                env={"PATH": "/usr/bin:/bin", "ALSOFT_DRIVERS": "null", "LC_ALL": "C.UTF-8",
                                     "HOME": home, "XDG_DATA_HOME": value})
        output = result.stdout.decode(errors="replace")
        player = os.path.join(home, ".local", "share", "quagmoor", "bin")
        play.check(GAME_STARTED in output, f"XDG_DATA_HOME={value}: the game did not start: {output!r}")
        play.check(os.path.isdir(player), f"XDG_DATA_HOME={value}: {player} was not made")
        play.check(os.listdir(start_in) == [], f"XDG_DATA_HOME={value}: the launcher wrote into the folder it "
                                               f"was started from: {os.listdir(start_in)}")


def check_planted_trace_link(root, launcher, tmp):
    """Links planted in the player's folder in place of the trace files, pointing at a file outside, leave that
    file as it was when a traced game starts and plays there (under a private X server)."""
    # This game runs as the user running the test, so the folders are theirs.
    home = os.path.join(tmp, "home-planted")
    player = os.path.join(home, ".local", "share", "quagmoor", "bin")
    os.makedirs(player)
    outside = os.path.join(tmp, "outside.txt")
    with open(outside, "w", encoding="utf-8") as f:
        f.write("someone else's file\n")
    for name in ("runtime.json", "startup.json"):
        os.symlink(outside, os.path.join(player, name))
    # An empty XDG_DATA_HOME counts as unset, so the game plays in the folder under HOME made above.
    with e2e.GameSession(binary=launcher, env={"HOME": home, "XDG_DATA_HOME": ""}, args=("--trace",)) as game:
        game.wait_for_window(play.TITLE_PATTERN)
        play.close_cleanly(game)
    with open(outside, "r", encoding="utf-8") as f:
        play.check(f.read() == "someone else's file\n", "the game wrote through a planted trace link")
    for name in ("runtime.json", "startup.json"):
        path = os.path.join(player, name)
        play.check(os.path.isfile(path) and not os.path.islink(path), f"{name} is not the game's own file")


def run():
    with pkg.UnpackedPackage(pkg.find_deb()) as root:
        launcher = root.path(pkg.LAUNCHER)
        tmp = tempfile.mkdtemp(prefix="quagmoor-launcher-")
        try:
            os.chmod(tmp, 0o755)
            check_refusals(launcher, tmp)
            check_missing_installation(root, tmp)
            check_home_fallback(root, launcher, tmp)
            check_folder_names(root, launcher, tmp)
            check_planted_trace_link(root, launcher, tmp)
        finally:
            for path, folders, _ in os.walk(tmp):
                for name in folders:
                    os.chmod(os.path.join(path, name), 0o755)
            shutil.rmtree(tmp, ignore_errors=True)
        play.check(not root.new_files(), f"the launcher wrote beside the installed files: {root.new_files()}")


if __name__ == "__main__":
    sys.exit(play.run_test("test_launcher_folders", run))
