"""Maps that would take the machine are refused with a clear message, and so are maps that are no level: the
real program, given --map, measures the map before a window opens (a layer of 2048 x 2048 tiles with four
pictures of the largest size, nine layers of 4096 x 4096: each a file of a few hundred kilobytes) and exits
with status 1 naming how large a map may be, at a peak memory far below a gigabyte; an empty file, an isometric map and a map
without the player are refused the same way. A level whose pictures are a device that never ends
(/dev/zero) or a pipe no one writes to plays on without them and names each."""

import base64
import json
import os
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402
import quagmoor_wine  # noqa: E402

# The most a refused map may make the game take, in kilobytes.
REFUSED_PEAK_KB = 400 * 1024
# The most a level may make the game take, in kilobytes: about a gigabyte.
LEVEL_PEAK_KB = 1024 * 1024


def filled_layer(name, side):
    """A tile layer of side x side cells all showing tile 1, as Tiled writes it with zlib compression."""
    data = (1).to_bytes(4, "little") * (side * side)
    return {"name": name, "type": "tilelayer", "width": side, "height": side, "encoding": "base64",
            "compression": "zlib", "data": base64.b64encode(zlib.compress(data, 9)).decode()}


def with_layers(path, side, layers):
    """Rewrites the test level at path as side x side tiles with these tile layers before its objects."""
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    level["width"] = level["height"] = side
    level["layers"] = layers + level["layers"][1:]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)


def with_large_pictures(path, count):
    """Adds count tilesets to the level at path whose pictures say in their headers that they are of the
    largest size a picture may have (8192 x 4096); the files hold nothing but the header."""
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    header = b"\x89PNG\r\n\x1a\n" + (13).to_bytes(4, "big") + b"IHDR" + (8192).to_bytes(4, "big") + (4096).to_bytes(4, "big")
    for i in range(count):
        name = f"large{i}.png"
        with open(os.path.join(os.path.dirname(path), name), "wb") as f:
            f.write(header)
        level["tilesets"].append({"firstgid": 1000 + i, "name": name, "image": name, "imagewidth": 8192,
                                  "imageheight": 4096, "tilewidth": 32, "tileheight": 32, "tilecount": 1,
                                  "columns": 1})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)


def peak_kb(args, cwd):
    """The peak resident memory (VmHWM) of one run of the game with args, in kilobytes, with its result."""
    script = ("import os, resource, subprocess, sys\n"
              "r = subprocess.run(sys.argv[2:], cwd=sys.argv[1], stdin=subprocess.DEVNULL,"
              " stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)\n"
              "sys.stderr.buffer.write(r.stderr)\n"
              "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, r.returncode)\n")
    env = dict(os.environ, ALSOFT_DRIVERS="null", XDG_CONFIG_HOME=os.path.join(cwd, "config"))
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    result = subprocess.run([sys.executable, "-c", script, cwd, e2e.game_binary(), *args], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=e2e.EXIT_TIMEOUT)
    peak, status = result.stdout.decode().split()
    return int(status), result.stderr.decode(errors="replace"), int(peak)


def check_refusals(root):
    folder = os.path.join(root, "levels")
    bin_folder = os.path.join(root, "bin")
    too_large = "the map is too large to play: its "
    limit = "a level may take 1024 MB: about 134217728 tile layer cells (eight layers of 4096 x 4096 tiles)"
    cases = []

    path = maps.write_level(folder, "one-2048.tmj", maps.TEAL)
    with_layers(path, 2048, [filled_layer("Floor", 2048)])
    with_large_pictures(path, 4)
    cases.append(("one layer of 2048 x 2048 and four pictures of 8192 x 4096", path,
                  [too_large + "4194304 tile layer cells", " MB of pictures would take about ", limit]))

    path = maps.write_level(folder, "nine-4096.tmj", maps.TEAL)
    with_layers(path, 4096, [filled_layer(f"Floor{i}", 4096) for i in range(9)])
    cases.append(("nine layers of 4096 x 4096", path,
                  ["cells together, more than the 134217728 a map may have"]))

    path = os.path.join(folder, "empty.tmj")
    open(path, "w").close()
    cases.append(("an empty file", path, ["levels/empty.tmj: the file is empty"]))

    path = maps.write_level(folder, "iso.tmj", maps.TEAL)
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    level["orientation"] = "isometric"
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)
    cases.append(("an isometric map", path, ["the map is isometric; the game draws orthogonal maps only"]))

    path = maps.write_level(folder, "nobody.tmj", maps.TEAL)
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    level["layers"][1]["objects"][0]["name"] = "Hero"
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)
    cases.append(("a map without the player", path,
                  ['the map has no player: a level needs an object named "Player0" of type "Sprite"']))

    for what, path, said in cases:
        size = os.path.getsize(path)
        started = time.monotonic()
        status, err, peak = peak_kb(["--map", path], bin_folder)
        seconds = time.monotonic() - started
        print(f"{what}: a file of {size // 1024} KB, refused in {seconds:.1f} s at a peak of {peak // 1024} MB")
        play.check(status == 1, f"{what}: exit status {e2e.describe_status(status)}, expected 1:\n{err[-2000:]}")
        lines = err.splitlines()
        play.check(len(lines) == 2 and lines[0] == f'Error loading "{path}"',
                   f"{what}: expected the file named on one line and the reason on the next:\n{err[-2000:]}")
        for part in said:
            play.check(part in lines[1], f"{what}: the reason lacks {part!r}:\n{lines[1]}")
        play.check(peak < REFUSED_PEAK_KB, f"{what}: the game took {peak // 1024} MB to refuse the map")


def check_pictures(root):
    folder = os.path.join(root, "levels")
    path = maps.write_level(folder, "pictures.tmj", maps.TEAL)
    os.mkfifo(os.path.join(folder, "pipe.png"))
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    level["tilesets"].append({"firstgid": 3, "name": "piped", "image": "pipe.png", "imagewidth": 32,
                              "imageheight": 32, "tilewidth": 32, "tileheight": 32, "tilecount": 1,
                              "columns": 1})
    level["layers"].insert(1, {"name": "Background", "type": "imagelayer", "image": "/dev/zero"})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)
    with e2e.GameSession(game_folder=os.path.join(root, "bin"), args=["--map", path]) as game:
        maps.start_run(game, game.path("run.png"), maps.TEAL)
        with open(f"/proc/{game.pid}/status", encoding="utf-8") as f:
            peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
        print(f"the level plays without its two pictures at a peak of {peak // 1024} MB")
        play.check(peak < LEVEL_PEAK_KB, f"the run took {peak // 1024} MB")
        play.close_cleanly(game)
        output = game.output()
    for picture in (os.path.join(folder, "pipe.png"), "/dev/zero"):
        line = f'Could not load texture "{picture}": it is not a regular file'
        play.check(line in output, f"the game did not say {line!r}:\n{output[-3000:]}")


def run():
    if quagmoor_wine.wanted():
        print("peak memory and device files are measured on Linux only")
        return
    with maps.game_tree("quagmoor-limits-") as root:
        check_refusals(root)
        check_pictures(root)


if __name__ == "__main__":
    sys.exit(play.run_test("test_map_limits", run))
