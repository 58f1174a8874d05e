"""make install without a package: cmake --install into a temporary prefix (as a player does with
--prefix ~/.local) gives the package's layout with the launcher in bin/, font links that lead to the
installed font packages by absolute path, and a game that starts from that launcher in the player's
folder."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_package as pkg  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402


def build_dir():
    return os.environ.get("QUAGMOOR_BUILD_DIR") or os.path.join(e2e.source_dir(), "build")


def installed_files(prefix):
    found = set()
    for folder, _, names in os.walk(prefix):
        found |= {os.path.relpath(os.path.join(folder, name), prefix) for name in names}
    return found


def check_layout(prefix):
    # The same files as the package's /usr, with the launcher in bin/ instead of Debian's games/.
    expected = {path.replace("usr/games/", "bin/").replace("usr/", "", 1) for path in pkg.expected_files()}
    found = installed_files(prefix)
    play.check(found == expected, f"cmake --install: missing {sorted(expected - found)}, "
                                  f"unexpected {sorted(found - expected)}")
    assets = os.path.join(prefix, pkg.ASSETS.replace("usr/", "", 1))
    for name, font in pkg.FONT_LINKS.items():
        target = os.readlink(os.path.join(assets, name))
        play.check(target == font, f"{name} links to {target}, expected {font}")


def check_plays(prefix):
    home = tempfile.mkdtemp(prefix="quagmoor-home-")
    try:
        # An empty XDG_DATA_HOME counts as unset: the player's folder is then made under HOME.
        with e2e.GameSession(binary=os.path.join(prefix, "bin", "quagmoor"),
                             env={"HOME": home, "XDG_DATA_HOME": ""}) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            play.wait_for_screen(game, game.path("title.png"), play.title_screen_problem)
            play.close_cleanly(game)
        folder = os.path.join(home, ".local", "share", "quagmoor", "bin")
        play.check({"startup.json", "runtime.json"} <= set(os.listdir(folder)),
                   f"the game did not write its traces into {folder}: {os.listdir(folder)}")
    finally:
        shutil.rmtree(home, ignore_errors=True)


def run():
    prefix = tempfile.mkdtemp(prefix="quagmoor-prefix-")
    try:
        # Named by its component, the install leaves the build's install_manifest.txt, which lists what the
        # developer installed for real, alone.
        status, output = pkg.run(["cmake", "--install", build_dir(), "--prefix", prefix, "--component", "Unspecified"])
        play.check(status == 0, f"cmake --install failed:\n{output}")
        check_layout(prefix)
        check_plays(prefix)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(play.run_test("test_install_prefix", run))
