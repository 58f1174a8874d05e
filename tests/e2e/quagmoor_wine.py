"""A Wine prefix of each game's own, for the Windows build's end-to-end tests (quagmoor.exe under Wine).

Wine keeps one session per prefix, and its desktop process stays on the X display the session started on.
A game started from another X display then gets that display's screen size for full screen and dies of X
errors (BadWindow) when its window goes. Each test starts its own Xvfb, so each game gets its own prefix,
whose session starts with the game on the game's display and is ended with it:

    prefix = WinePrefix(owner=None)
    env.update(prefix.env)          # the game's environment
    ...
    prefix.close(command_prefix)    # ends the prefix's Wine processes and removes it

The prefix is a copy of $QUAGMOOR_WINE_TEMPLATE (a prefix set up once by scripts/test-windows.sh), or a new
empty one that Wine sets up on the game's start, which takes a few seconds longer.
"""

import contextlib
import os
import shutil
import subprocess
import tempfile
import zipfile

SHUTDOWN_TIMEOUT = 60.0


def wanted():
    """True when the game runs through Wine (scripts/wine-game.sh)."""
    return bool(os.environ.get("QUAGMOOR_WINE_PROGRAM"))


class WinePrefix:
    """owner: the user id the game runs as, when not ours (Wine refuses a prefix another user owns)."""

    def __init__(self, owner=None):
        self.folder = tempfile.mkdtemp(prefix="quagmoor-wine-")
        self.path = os.path.join(self.folder, "prefix")
        template = os.environ.get("QUAGMOOR_WINE_TEMPLATE")
        if template:
            shutil.copytree(template, self.path, symlinks=True)
            # Debian's Wine names the folder of the prefix's wineserver (under $TMPDIR) in this file: the copy
            # gets a server of its own.
            with contextlib.suppress(FileNotFoundError):
                os.remove(os.path.join(self.path, "wineserver"))
        else:
            os.mkdir(self.path)
        # The server's folder goes into ours, so it goes with it. Wine also wants a home of its user.
        temporary = os.path.join(self.folder, "tmp")
        os.mkdir(temporary)
        self.env = {"WINEPREFIX": self.path, "TMPDIR": temporary}
        if owner is not None:
            os.chmod(self.folder, 0o755)
            for parent, folders, files in os.walk(self.folder):
                for name in [parent, *(os.path.join(parent, entry) for entry in folders + files)]:
                    os.lchown(name, owner, owner)
            self.env["HOME"] = self.folder

    def close(self, command_prefix=()):
        """Ends every Wine process of the prefix (as the user that started them) and removes it."""
        env = dict(os.environ, **self.env)
        try:
            subprocess.run([*command_prefix, "wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=SHUTDOWN_TIMEOUT)
            subprocess.run([*command_prefix, "wineserver", "-w"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=SHUTDOWN_TIMEOUT)
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)


@contextlib.contextmanager
def unpacked_zip(prefix):
    """The Windows zip ($QUAGMOOR_WINDOWS_ZIP) unpacked as a player unpacks it, into a new temporary folder
    whose name starts with prefix; yields that folder (the game is in its Quagmoor/) and removes it after."""
    unpacked = tempfile.mkdtemp(prefix=prefix)
    try:
        with zipfile.ZipFile(os.environ["QUAGMOOR_WINDOWS_ZIP"]) as archive:
            archive.extractall(unpacked)
        yield unpacked
    finally:
        shutil.rmtree(unpacked, ignore_errors=True)
