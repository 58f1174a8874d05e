"""--record FILE replaces FILE, so the real program refuses, before any window opens and with exit status 2, a
file that a recording must not replace: the map it plays (the shipped level or one of --map), a tileset or
template the map uses, a folder, and a file that is not a recording. The error output names the file and why;
every refused file is left as it was. Each game runs with no X display, so one that went on to open its window
would fail and say so."""

import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402

OVERWRITE = "; a recording would overwrite it\n"


def game_tree_with_own_map(root):
    """root/bin beside root/assets, whose entries link to the repository's assets but for a copy of the
    shipped map, so that no test run can touch the repository's map."""
    os.mkdir(os.path.join(root, "bin"))
    assets = os.path.join(root, "assets")
    os.mkdir(assets)
    source = os.path.join(e2e.source_dir(), "assets")
    for name in os.listdir(source):
        if name == "map2.0.tmj":
            shutil.copyfile(os.path.join(source, name), os.path.join(assets, name))
        else:
            os.symlink(os.path.join(source, name), os.path.join(assets, name))


def write_level_with_tileset(folder):
    """A level whose floor tileset lies in a file of its own, ground.tsj."""
    path = maps.write_level(folder, "tiled.tmj", maps.RED)
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    tileset = dict(level["tilesets"][0])
    del tileset["firstgid"]
    tileset["type"] = "tileset"
    with open(os.path.join(folder, "ground.tsj"), "w", encoding="utf-8") as f:
        json.dump(tileset, f)
    level["tilesets"] = [{"firstgid": 1, "source": "ground.tsj"}]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)
    return path


def contents(paths):
    result = {}
    for path in paths:
        with open(path, "rb") as f:
            result[path] = f.read()
    return result


def run():
    root = tempfile.mkdtemp(prefix="quagmoor-record-refusal-")
    try:
        game_tree_with_own_map(root)
        check_all(root, os.path.join(root, "bin"))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def check_all(root, bin_folder):
    levels = os.path.join(root, "levels")
    victim = maps.write_level(levels, "victim.tmj", maps.TEAL)
    write_level_with_tileset(levels)
    notes = os.path.join(root, "notes.txt")
    with open(notes, "w", encoding="utf-8") as f:
        f.write("quagmoor-recording of my best run? no, my notes\n")
    os.mkdir(os.path.join(root, "runs"))
    kept = contents([victim, notes, os.path.join(levels, "tiled.tmj"), os.path.join(levels, "ground.tsj"),
                     os.path.join(root, "assets", "map2.0.tmj")])

    # The game names the files as it takes them: from the folder the command was typed in (the game's folder
    # here), the shipped map from the game's folder.
    refused = [
        (["--map", "../levels/victim.tmj", "--record", "../levels/victim.tmj"],
         ["bin/../levels/victim.tmj is the map ", "bin/../levels/victim.tmj" + OVERWRITE]),
        (["--record", "../assets/map2.0.tmj"], ["bin/../assets/map2.0.tmj is the map ../assets/map2.0.tmj" + OVERWRITE]),
        (["--map=../levels/tiled.tmj", "--record=../levels/ground.tsj"],
         ["bin/../levels/ground.tsj is the tileset or template ground.tsj of the map ",
          "bin/../levels/tiled.tmj" + OVERWRITE]),
        (["--record", "../notes.txt"],
         ['bin/../notes.txt is not a recording (it does not begin with "quagmoor-recording")' + OVERWRITE]),
        (["--record", "../runs"], ["bin/../runs is a folder\n"]),
    ]
    for args, fragments in refused:
        status, out, err = e2e.run_without_display(args, bin_folder)
        maps.check_exits_before_window(status, out, err, 2)
        check(err.startswith("quagmoor: --record ") and err.count("\n") == 1 and all(f in err for f in fragments),
              f"{args} wrote {err!r} to the error output, expected one line with {fragments}")
        check(out == "", f"{args} wrote to the standard output: {out!r}")
    check(contents(kept) == kept, "a refused file was changed")
    print(f"{len(refused)} files refused before a window, each left as it was")


if __name__ == "__main__":
    sys.exit(run_test("test_record_refusal", run))
