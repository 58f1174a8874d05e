"""The Debian package of Quagmoor as the tests in tests/package see it: where it is, what it must hold,
and an unpacked copy to start the game from.

    deb = quagmoor_package.find_deb()
    with quagmoor_package.UnpackedPackage(deb) as root:
        launcher = root.path("usr/games/quagmoor")
"""

import contextlib
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402

LAUNCHER = "usr/games/quagmoor"
PROGRAM = "usr/lib/games/quagmoor/quagmoor"
ASSETS = "usr/share/games/quagmoor/assets"
DESKTOP_ENTRY = "usr/share/applications/quagmoor.desktop"
METAINFO = "usr/share/metainfo/example.c_seed_70fea8b1.quagmoor.metainfo.xml"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The game opens these font names; the package links them to the files of the font packages it depends on.
FONT_LINKS = {
    "ARCADECLASSIC.TTF": "/usr/share/fonts/truetype/sixtyfour/C-64-Regular.ttf",
    "consolab.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
}


def package_dir():
    return os.environ.get("QUAGMOOR_PACKAGE_DIR") or os.path.join(e2e.source_dir(), "build-package")


def find_deb():
    """The one quagmoor_*.deb that scripts/package.sh made."""
    debs = glob.glob(os.path.join(package_dir(), "quagmoor_*.deb"))
    if len(debs) != 1:
        raise e2e.E2EError(f"expected one quagmoor_*.deb in {package_dir()} (make package), found {debs}")
    return debs[0]


def source_assets():
    """Every file of the repository's assets/ that the game reads, relative to assets/, fonts excluded."""
    root = os.path.join(e2e.source_dir(), "assets")
    files = set()
    for folder, _, names in os.walk(root):
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), root)
            if relative not in FONT_LINKS and not name.startswith("."):
                files.add(relative)
    return files


def expected_files():
    """Every file and link the package must install (folders aside), as paths without a leading "./"."""
    files = {LAUNCHER, PROGRAM, DESKTOP_ENTRY, METAINFO,
             "usr/share/man/man6/quagmoor.6.gz",
             "usr/share/doc/quagmoor/copyright",
             "usr/share/doc/quagmoor/changelog.gz",
             "usr/share/doc/quagmoor/LEVELS.md"}
    files |= {f"usr/share/icons/hicolor/{n}x{n}/apps/quagmoor.png" for n in ICON_SIZES}
    files |= {f"{ASSETS}/{name}" for name in source_assets() | set(FONT_LINKS)}
    return files


def run(command, **kwargs):
    """Runs a command; returns (exit status, its output with stderr merged)."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600, **kwargs)
    return result.returncode, result.stdout.decode(errors="replace")


@contextlib.contextmanager
def player_home():
    """A temporary home folder for a player of the unpacked game; removed afterwards."""
    home = tempfile.mkdtemp(prefix="quagmoor-home-")
    try:
        yield home
    finally:
        shutil.rmtree(home, ignore_errors=True)


class UnpackedPackage:
    """The package unpacked with dpkg -x into a temporary root, as a context manager.

    The package's dependencies are installed on this machine (scripts/install-deps.sh), so the root gets
    a link usr/share/fonts to the machine's fonts: the package's relative font links resolve inside the
    root as they do in an installed system."""

    def __init__(self, deb):
        self.deb = deb
        self.root = None

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="quagmoor-deb-")
        os.chmod(self.root, 0o755)
        status, output = run(["dpkg-deb", "-x", self.deb, self.root])
        if status != 0:
            self.__exit__()
            raise e2e.E2EError(f"dpkg-deb -x failed: {output}")
        os.symlink("/usr/share/fonts", self.path("usr/share/fonts"))
        self.files = self.snapshot()
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def path(self, relative):
        return os.path.join(self.root, relative)

    def snapshot(self):
        """Every path below the root, folders included."""
        found = set()
        for folder, folders, names in os.walk(self.root):
            for name in folders + names:
                found.add(os.path.relpath(os.path.join(folder, name), self.root))
        return found

    def new_files(self):
        """What appeared below the root since it was unpacked."""
        return sorted(self.snapshot() - self.files)
