"""The Debian package holds what an installed game needs and passes Debian's own checks: lintian finds no
error and no warning that is not explained in the package's overrides, the desktop entry and the AppStream
data validate, dpkg-deb lists exactly the expected files, the icons have their sizes and the fonts are
links to the font packages the package depends on."""

import os
import re
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_package as pkg  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import quagmoor_play as play  # noqa: E402


def check_lintian(deb):
    # --fail-on warning: an error or a warning without an override fails; infos are only printed.
    status, output = pkg.run(["lintian", "--fail-on", "error,warning", "--info", "--show-overrides", deb])
    print(output)
    play.check(status == 0, f"lintian reports errors or warnings (status {status}):\n{output}")
    reported = [line for line in output.splitlines() if re.match(r"[EW]: ", line)]
    play.check(not reported, f"lintian reports: {reported}")


def listed_files(deb):
    """{path: (mode letters, link target or None)} of every non-folder entry that dpkg-deb -c lists."""
    status, output = pkg.run(["dpkg-deb", "-c", deb])
    play.check(status == 0, f"dpkg-deb -c failed: {output}")
    entries = {}
    for line in output.splitlines():
        mode, _, _, _, _, name = line.split(None, 5)
        if mode.startswith("d"):
            continue
        target = None
        if " -> " in name:
            name, target = name.split(" -> ", 1)
        entries[name[2:] if name.startswith("./") else name] = (mode, target)
    return entries


def check_listing(deb):
    entries = listed_files(deb)
    expected = pkg.expected_files()
    missing = sorted(expected - entries.keys())
    extra = sorted(entries.keys() - expected)
    play.check(not missing and not extra, f"dpkg-deb -c: missing {missing}, unexpected {extra}")
    for path in (pkg.LAUNCHER, pkg.PROGRAM):
        play.check(entries[path][0] == "-rwxr-xr-x", f"{path} has mode {entries[path][0]}, expected -rwxr-xr-x")
    assets = os.path.join("/", pkg.ASSETS)
    for name, font in pkg.FONT_LINKS.items():
        mode, target = entries[f"{pkg.ASSETS}/{name}"]
        play.check(mode.startswith("l"), f"{name} is not a link to the font package's file ({mode})")
        play.check(os.path.normpath(os.path.join(assets, target)) == font and not os.path.isabs(target),
                   f"{name} links to {target}, expected a relative link to {font}")
    return entries


def check_dependencies(deb):
    status, depends = pkg.run(["dpkg-deb", "-f", deb, "Depends"])
    names = {re.match(r"\s*([^\s(]+)", part).group(1) for part in depends.split(",")}
    for needed in ("fonts-sixtyfour", "fonts-dejavu-core", "libsfml-graphics2.5", "libbox2d2"):
        play.check(needed in names, f"the package does not depend on {needed}: Depends: {depends.strip()}")
    for name, font in pkg.FONT_LINKS.items():
        status, owner = pkg.run(["dpkg", "-S", font])
        play.check(status == 0 and owner.split(":")[0] in names,
                   f"{name} links to {font}, which no package the game depends on provides ({owner.strip()})")


def check_unpacked(root):
    status, output = pkg.run(["desktop-file-validate", root.path(pkg.DESKTOP_ENTRY)])
    play.check(status == 0 and not output.strip(), f"desktop-file-validate: {output}")
    with open(root.path(pkg.DESKTOP_ENTRY), encoding="utf-8") as f:
        entry = f.read()
    # %f: a level opened from a file manager reaches the game as its one argument.
    for line in ("Exec=quagmoor %f", "MimeType=application/x-tiled-tmx;", "Icon=quagmoor",
                 "Categories=Game;ActionGame;"):
        play.check(re.search(f"^{re.escape(line)}$", entry, re.M), f"the desktop entry lacks {line}")

    status, output = pkg.run(["appstreamcli", "validate", "--no-net", root.path(pkg.METAINFO)])
    play.check(status == 0, f"appstreamcli validate --no-net failed:\n{output}")
    with open(root.path(pkg.METAINFO), encoding="utf-8") as f:
        metainfo = f.read()
    for needed in ("<summary>", "<screenshot type=\"default\">", "<launchable type=\"desktop-id\">quagmoor.desktop"):
        play.check(needed in metainfo, f"the AppStream data lacks {needed}")

    for size in pkg.ICON_SIZES:
        with Image.open(root.path(f"usr/share/icons/hicolor/{size}x{size}/apps/quagmoor.png")) as icon:
            play.check(icon.size == (size, size), f"the {size}x{size} icon is {icon.size}")

    status, output = pkg.run(["man", "--warnings", "-l", "-Tutf8", root.path("usr/share/man/man6/quagmoor.6.gz")])
    play.check(status == 0 and "QUAGMOOR(6)" in output, f"man cannot show quagmoor(6): {output[:500]}")

    # What a designer needs to know of a level, in the manual page and in the guide installed beside it.
    status, manual = pkg.run(["man", "-l", "-Tutf8", root.path("usr/share/man/man6/quagmoor.6.gz")],
                             env=dict(os.environ, MANWIDTH="200"))
    # Bold and underlined words come as overstrikes (a character, a backspace, the character again).
    manual = re.sub(".\b", "", manual)
    with open(root.path("usr/share/doc/quagmoor/LEVELS.md"), encoding="utf-8") as f:
        guide = f.read()
    for needed in ("Player0", "Enemy1", "Enemy10", "InputPlayerIdx", "InputEnemyIdx", "Collider", "trans",
                   "isometric", "infinite", "134217728", "1024 MB", "LEVELS.md"):
        play.check(needed.lower() in manual.lower(), f"the manual page does not mention {needed!r}")
    for needed in ("Player0", "Enemy1", "InputEnemyIdx", "Collider", "trans", "isometric", "134,217,728",
                   "1024 MB", "regular file", "case-sensitive"):
        play.check(needed.lower() in guide.lower(), f"the installed LEVELS.md does not mention {needed!r}")

    with open(root.path("usr/share/doc/quagmoor/copyright"), encoding="utf-8") as f:
        copyright_text = f.read()
    for licence in ("License: MIT", "License: OFL-1.1", "License: bitstream-vera"):
        play.check(licence in copyright_text, f"the copyright file does not name {licence}")


def run():
    deb = pkg.find_deb()
    print(f"checking {deb}")
    check_listing(deb)
    check_dependencies(deb)
    with pkg.UnpackedPackage(deb) as root:
        check_unpacked(root)
    check_lintian(deb)


if __name__ == "__main__":
    sys.exit(play.run_test("test_package_contents", run))
