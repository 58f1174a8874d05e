#!/usr/bin/python3
"""Writes a level as a designer makes it in Tiled 1.8 with Tiled's defaults, for the tests of own levels.

level.tmx is an XML map; its tileset is a separate file (tilesets/moor.tsx, picture in art/), one knight
and a rock come from object templates (templates/), a water tile is animated, a flower and the rock are
tile objects, and a banner is an image layer. Four knights from the template stand around the player, so
a player who stands still loses the run. The game's own sprite sheets are named by the objects'
"Texture" and found in the game's assets.

With Tiled installed (Debian package "tiled") it also writes what Tiled makes of the map:
  level.tmj               tiled --export-map json --embed-tilesets --detach-templates
  level.<ms>ms.tiled.png  tmxrasterizer --advance-animations <ms> of level.tmj, without the GameObjects layer
(tmxrasterizer 1.8.2 draws an instance of a tile template in a TMX map as an empty marker, while the Tiled
editor and its export resolve it; so the pictures are drawn from the export. tmxrasterizer also widens its
picture right and down by the image layer's offset: the part beyond the map stays transparent.)
Needs python3-pil. Run from anywhere: the files are written beside this script.
"""
import base64
import os
import shutil
import subprocess
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
TILE = 32
WIDTH, HEIGHT = 30, 20
GRASS, DIRT, ROCK, WATER, WATER_2, WATER_3, WALL, FLOWER = range(8)
# The water's frames and their milliseconds.
WATER_FRAMES = [(WATER, 400), (WATER_2, 300), (WATER_3, 500)]
# Animation times the references are drawn at: inside the second frame, and in the third frame of the
# second cycle.
TIMES_MS = [550, 2150]
FLIPPED_HORIZONTALLY = 0x80000000


def tile_colour(n, x, y):
    """Each tile its own colour, with a pattern that shows flips and stretching."""
    base = [(70, 140, 60), (140, 110, 70), (120, 120, 130), (40, 80, 200), (60, 110, 220), (90, 150, 240),
            (90, 60, 50), (220, 200, 60)][n]
    shade = 40 if (x < 8 and y < 8) else (20 if (x + y) % 8 < 2 else 0)
    return tuple(min(255, c + shade) for c in base) + (255,)


def write(path, text):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def pictures():
    os.makedirs(os.path.join(HERE, "art"), exist_ok=True)
    sheet = Image.new("RGBA", (4 * TILE, 2 * TILE))
    for n in range(8):
        for y in range(TILE):
            for x in range(TILE):
                sheet.putpixel((n % 4 * TILE + x, n // 4 * TILE + y), tile_colour(n, x, y))
    sheet.save(os.path.join(HERE, "art", "moor.png"))
    banner = Image.new("RGBA", (96, 48), (250, 240, 220, 255))
    for y in range(48):
        for x in range(96):
            if 8 <= y < 40 and 8 <= x < 88 and (x // 8 + y // 8) % 2 == 0:
                banner.putpixel((x, y), (160, 30, 40, 255))
    banner.save(os.path.join(HERE, "art", "banner.png"))


def tileset():
    frames = "".join(f'<frame tileid="{t}" duration="{ms}"/>' for t, ms in WATER_FRAMES)
    write("tilesets/moor.tsx", f"""<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="moor" tilewidth="{TILE}" tileheight="{TILE}" tilecount="8" columns="4">
 <image source="../art/moor.png" width="{4 * TILE}" height="{2 * TILE}"/>
 <tile id="{WATER}">
  <animation>{frames}</animation>
 </tile>
</tileset>
""")


def sprite_properties(speed, rows, index_name, texture):
    """The properties of a walking character, in the order Tiled sorts them."""
    return f"""  <properties>
   <property name="AnimationSpeed" type="float" value="{speed}"/>
   <property name="Columns" type="int" value="4"/>
   <property name="{index_name}" type="int" value="{1 if index_name == 'InputEnemyIdx' else 0}"/>
   <property name="Rows" type="int" value="{rows}"/>
   <property name="Texture" value="{texture}"/>
   <property name="TextureRectLeft" type="int" value="0"/>
   <property name="TextureRectTop" type="int" value="0"/>
  </properties>
"""


def templates():
    knight = sprite_properties(0.15, 2, "InputEnemyIdx", "Sprites/knight.png")
    write("templates/knight.tx", f"""<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object name="Enemy1" type="Sprite" width="32" height="32">
{knight} </object>
</template>
""")
    write("templates/rock.tx", f"""<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../tilesets/moor.tsx"/>
 <object name="rock" gid="{ROCK + 1}" width="64" height="64"/>
</template>
""")


def cells():
    floor = [(DIRT if 9 <= y <= 10 or 14 <= x <= 15 else GRASS) + 1 for y in range(HEIGHT) for x in range(WIDTH)]
    background = [0] * (WIDTH * HEIGHT)
    for y in range(3, 7):
        for x in range(4, 10):
            background[y * WIDTH + x] = WATER + 1
    for x in range(WIDTH):
        background[x] = background[(HEIGHT - 1) * WIDTH + x] = WALL + 1
    for y in range(HEIGHT):
        background[y * WIDTH] = background[y * WIDTH + WIDTH - 1] = WALL + 1
    return floor, background


def level():
    floor, background = cells()
    csv = ",\n".join(",".join(str(g) for g in floor[y * WIDTH:(y + 1) * WIDTH]) for y in range(HEIGHT))
    packed = base64.b64encode(zlib.compress(b"".join(g.to_bytes(4, "little") for g in background))).decode()
    wall = TILE * WIDTH, TILE * HEIGHT
    colliders = "".join(
        f' <object id="{10 + i}" name="Wall" type="Collider" x="{x}" y="{y}" width="{w}" height="{h}"/>\n'
        for i, (x, y, w, h) in enumerate([(0, 0, wall[0], TILE), (0, wall[1] - TILE, wall[0], TILE),
                                          (0, 0, TILE, wall[1]), (wall[0] - TILE, 0, TILE, wall[1])]))
    player = sprite_properties(0.12, 4, "InputPlayerIdx", "Sprites/wanderer.png")
    write("level.tmx", f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="{WIDTH}" height="{HEIGHT}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" nextlayerid="6" nextobjectid="20">
 <tileset firstgid="1" source="tilesets/moor.tsx"/>
 <layer id="1" name="Floor" width="{WIDTH}" height="{HEIGHT}">
  <data encoding="csv">
{csv}
</data>
 </layer>
 <layer id="2" name="Background" width="{WIDTH}" height="{HEIGHT}">
  <data encoding="base64" compression="zlib">
   {packed}
  </data>
 </layer>
 <objectgroup id="3" name="Objects">
  <object id="1" template="templates/rock.tx" x="608" y="256"/>
  <object id="2" name="flower" gid="{(FLOWER + 1) | FLIPPED_HORIZONTALLY}" x="200" y="460" width="64" height="32"/>
 </objectgroup>
 <objectgroup id="4" name="GameObjects">
  <object id="3" name="Player0" type="Sprite" x="416" y="320" width="32" height="32">
{player}  </object>
  <object id="4" template="templates/knight.tx" x="544" y="320">
   <properties>
    <property name="AnimationSpeed" type="float" value="0.2"/>
   </properties>
  </object>
  <object id="5" name="Enemy2" template="templates/knight.tx" x="288" y="320"/>
  <object id="6" name="Enemy3" template="templates/knight.tx" x="416" y="192"/>
  <object id="7" name="Enemy4" template="templates/knight.tx" x="416" y="448"/>
{colliders} </objectgroup>
 <imagelayer id="5" name="Top" offsetx="640" offsety="520" opacity="0.6">
  <image source="art/banner.png" width="96" height="48"/>
 </imagelayer>
</map>
""")


def tiled_outputs():
    if shutil.which("tmxrasterizer") is None:
        print("Tiled is not installed: level.tmj and the reference pictures are left as they are")
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = lambda *args: subprocess.run(args, cwd=HERE, env=env, check=True, stderr=subprocess.DEVNULL)
    run("tiled", "--export-map", "json", "--embed-tilesets", "--detach-templates", "level.tmx", "level.tmj")
    for ms in TIMES_MS:
        run("tmxrasterizer", "--no-smoothing", "--hide-layer", "GameObjects", "--advance-animations", str(ms),
            "level.tmj", f"level.{ms}ms.tiled.png")


if __name__ == "__main__":
    pictures()
    tileset()
    templates()
    level()
    tiled_outputs()
