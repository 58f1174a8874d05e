"""Small levels of the tests' own for the game's --map option and its F5 reload, and what they look like.

    path = write_level(folder, "moor.tmj", floor=RED)
    play.press_until_screen(game, "space", game.path("run.png"), floor_problem(RED))

A level is a Tiled JSON map of 30 x 20 tiles of 32 pixels (larger than the window, so the floor fills it):
the layer "Floor" all of one tile of the tileset "floor.png", one colour per tile, and on "GameObjects" the
player with the game's own wanderer sheet, both written beside the map, whose paths name them relative to it.
"""

import contextlib
import json
import os
import shutil
import tempfile

from PIL import Image

import quagmoor_e2e as e2e
import quagmoor_play as play

# Far from the HUD's green, white and blue, and from the wanderer's colours.
RED = (200, 40, 40)
TEAL = (40, 160, 200)
FLOOR_TILES = (RED, TEAL)
TILE = 32
WIDTH, HEIGHT = 30, 20
# Where the game shows the reason a reload failed: below the points counter, across the window.
MESSAGE_BOX = (10, 55, 790, 110)


def write_level(folder, name, floor):
    """Writes the level with every floor cell of colour floor (one of FLOOR_TILES) as folder/name."""
    os.makedirs(folder, exist_ok=True)
    tiles = Image.new("RGB", (TILE * len(FLOOR_TILES), TILE))
    for index, colour in enumerate(FLOOR_TILES):
        tiles.paste(colour, (index * TILE, 0, (index + 1) * TILE, TILE))
    tiles.save(os.path.join(folder, "floor.png"))
    shutil.copyfile(play.asset("Sprites", "wanderer.png"), os.path.join(folder, "wanderer.png"))
    gid = FLOOR_TILES.index(floor) + 1
    level = {
        "type": "map", "orientation": "orthogonal", "infinite": False,
        "width": WIDTH, "height": HEIGHT, "tilewidth": TILE, "tileheight": TILE,
        "tilesets": [{"firstgid": 1, "name": "floor", "image": "floor.png",
                      "imagewidth": TILE * len(FLOOR_TILES), "imageheight": TILE,
                      "tilewidth": TILE, "tileheight": TILE, "tilecount": len(FLOOR_TILES),
                      "columns": len(FLOOR_TILES)}],
        "layers": [
            {"name": "Floor", "type": "tilelayer", "width": WIDTH, "height": HEIGHT,
             "data": [gid] * (WIDTH * HEIGHT)},
            {"name": "GameObjects", "type": "objectgroup", "objects": [
                {"name": "Player0", "type": "Sprite", "x": 480, "y": 320, "width": 32, "height": 32,
                 "properties": [
                     {"name": "Texture", "type": "string", "value": "wanderer.png"},
                     {"name": "Columns", "type": "int", "value": 4},
                     {"name": "Rows", "type": "int", "value": 4},
                     {"name": "AnimationSpeed", "type": "float", "value": 0.12},
                     {"name": "InputPlayerIdx", "type": "int", "value": 0}]}]},
        ],
    }
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level, f)
    return path


@contextlib.contextmanager
def game_tree(prefix):
    """A temporary folder holding the game's folder bin/ beside a link assets/ to the repository's assets, as
    the game is laid out; yields the folder and removes it afterwards."""
    root = tempfile.mkdtemp(prefix=prefix)
    try:
        os.mkdir(os.path.join(root, "bin"))
        os.symlink(os.path.join(e2e.source_dir(), "assets"), os.path.join(root, "assets"))
        yield root
    finally:
        shutil.rmtree(root, ignore_errors=True)


def start_run(game, shot_path, floor):
    """Waits for the title screen and holds Space until a run shows the level with its floor of colour floor;
    returns that screenshot."""
    game.wait_for_window(play.TITLE_PATTERN)
    play.wait_for_screen(game, os.path.join(os.path.dirname(shot_path), "title.png"), play.title_screen_problem)
    return play.press_until_screen(game, "space", shot_path, floor_problem(floor))


def floor_share(shot, colour):
    return shot.share_of_colour(play.PLAY_AREA, colour, 8)


def floor_problem(colour):
    """A screen check (see quagmoor_play.wait_for_screen): None once a run shows the level's floor of colour
    over most of the window, with the HUD and the player."""
    def problem(shot):
        share = floor_share(shot, colour)
        if share < 0.6:
            return f"only {share:.0%} of the play area shows the floor colour {colour}"
        return play.hud_problem(shot) or (None if play.find_player(shot) else "the player is not drawn")
    return problem


def text_pixels(shot, box=MESSAGE_BOX):
    """Light pixels in box: text drawn over the floor (neither floor colour is that light)."""
    return sum(n for c, n in shot.colour_counts(box).items() if min(c) >= 200)


def map_problems(output):
    """The lines of the game's output that report a problem. The level has no knights, which a level may
    leave out without a word."""
    return e2e.error_lines(output)


def check_exits_before_window(status, out, err, expected_status):
    play.check(status == expected_status,
               f"exit status {e2e.describe_status(status)}, expected {expected_status}; error output:\n{err}")
    play.check("display" not in err.lower() and "driver" not in err.lower(),
               f"the game tried to open a window:\n{err}")
