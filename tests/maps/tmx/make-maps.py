#!/usr/bin/python3
"""Writes the TMX maps of the parity test (TilesonTiledParityTest.cpp) and has Tiled convert them.

Each map here uses external TSX tilesets and TX templates; Tiled's own converter writes the same map as JSON
with the tilesets embedded and the templates detached (<map>.tiled.tmj), which the game must read to the
same model as the TMX. The small maps of the render test (tests/maps/tiled/*.tmj) are also converted to TMX
by Tiled (tests/maps/tiled/*.tmx). Needs python3-pil, the zstd command and Debian's "tiled" (1.8.2); run from
anywhere. Everything it writes is committed, so the tests need none of these.
"""
import glob
import importlib.util
import os
import subprocess

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
RENDER_MAPS = os.path.join(HERE, "..", "tiled")

# The render test's generator: the same map size, flips, and packing of tile data.
_spec = importlib.util.spec_from_file_location("render_maps", os.path.join(RENDER_MAPS, "make-maps.py"))
render_maps = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(render_maps)
TILE, WIDTH, HEIGHT = render_maps.TILE, render_maps.WIDTH, render_maps.HEIGHT
H, V, D = render_maps.H, render_maps.V, render_maps.D
sparse = render_maps.sparse


def write(path, text):
    path = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def picture(path, width, height, colour):
    path = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image = Image.new("RGBA", (width, height), colour)
    for x in range(width):
        image.putpixel((x, 0), (x * 255 // width, 0, 0, 255))
    image.save(path)


def tileset_file(name, tile_w, tile_h, image, width, height, columns, margin=0, spacing=0, tiles=""):
    count = columns * ((height - 2 * margin + spacing) // (tile_h + spacing))
    write(f"tilesets/{name}.tsx", f"""<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="{name}" tilewidth="{tile_w}" tileheight="{tile_h}" """
          f"""spacing="{spacing}" margin="{margin}" tilecount="{count}" columns="{columns}">
 <image source="{image}" width="{width}" height="{height}"/>
{tiles}</tileset>
""")


def animation(tile, frames):
    lines = "".join(f'   <frame tileid="{t}" duration="{ms}"/>\n' for t, ms in frames)
    return f' <tile id="{tile}">\n  <animation>\n{lines}  </animation>\n </tile>\n'


def layer_data(data, encoding, compression=""):
    if encoding == "csv":
        rows = [",".join(str(g) for g in data[r * WIDTH:(r + 1) * WIDTH]) for r in range(HEIGHT)]
        return '<data encoding="csv">\n' + ",\n".join(rows) + "\n</data>"
    if encoding == "xml":
        return "<data>\n" + "".join(f'   <tile gid="{g}"/>\n' if g else "   <tile/>\n" for g in data) + "  </data>"
    text = render_maps.packed(data, compression)
    attributes = f' compression="{compression}"' if compression else ""
    return f'<data encoding="base64"{attributes}>\n   {text}\n  </data>'


def tile_layer(layer_id, name, data, encoding="csv", compression="", extra=""):
    return (f' <layer id="{layer_id}" name="{name}" width="{WIDTH}" height="{HEIGHT}"{extra}>\n'
            f'  {layer_data(data, encoding, compression)}\n </layer>\n')


def map_file(name, tilesets, layers):
    write(f"{name}.tmx", f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="{WIDTH}" """
          f"""height="{HEIGHT}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" nextlayerid="30" nextobjectid="30">
{tilesets}{layers}</map>
""")


def tilesets_and_templates():
    picture("img/tiles.png", 4 * TILE, 2 * TILE, (40, 120, 40, 255))
    picture("img/spaced.png", 2 * 2 + 3 * 6 + 2 * 1, 2 * 2 + 2 * 6 + 1, (120, 40, 40, 255))
    picture("img/cups.png", 2 * TILE, TILE, (40, 40, 120, 255))
    picture("img/props/barrel.png", 8, 16, (90, 60, 30, 255))
    picture("img/props/cup.png", 8, 8, (200, 200, 200, 255))
    picture("img/sky.png", 16, 12, (100, 150, 250, 255))
    tileset_file("tiles", TILE, TILE, "../img/tiles.png", 4 * TILE, 2 * TILE, 4,
                 tiles=animation(1, [(1, 100), (2, 0), (5, 150)]))
    tileset_file("spaced", 6, 6, "../img/spaced.png", 24, 17, 3, margin=2, spacing=1)
    tileset_file("cups", TILE, TILE, "../img/cups.png", 2 * TILE, TILE, 2)
    # An image collection whose ids have a gap, as one has after a tile was removed in Tiled.
    write("tilesets/props.tsx", """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="props" tilewidth="8" tileheight="16" tilecount="2" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="8" height="16" source="../img/props/barrel.png"/>
  <animation>
   <frame tileid="0" duration="200"/>
   <frame tileid="3" duration="250"/>
  </animation>
 </tile>
 <tile id="3">
  <image width="8" height="8" source="../img/props/cup.png"/>
 </tile>
</tileset>
""")
    write("templates/barrel.tx", """<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../tilesets/props.tsx"/>
 <object name="Barrel" type="Prop" gid="1" width="8" height="16">
  <properties>
   <property name="Hp" type="int" value="3"/>
   <property name="Label" value="barrel"/>
   <property name="Sound" type="file" value="../sounds/roll.ogg"/>
  </properties>
 </object>
</template>
""")
    write("templates/zone.tx", """<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object name="Zone" type="Trigger" width="16" height="8" visible="0">
  <properties>
   <property name="Kind" value="exit"/>
  </properties>
 </object>
</template>
""")
    write("templates/cup.tx", """<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="5" source="../tilesets/cups.tsx"/>
 <object name="Cup" type="Prop" gid="1073741830" width="8" height="8"/>
</template>
""")


def maps():
    tiles = ' <tileset firstgid="1" source="tilesets/tiles.tsx"/>\n'
    flips = [0, H, V, H | V, D, D | H, D | V, D | H | V]
    map_file("compressions", tiles, "".join([
        tile_layer(1, "Csv", sparse({i + (i // 4) * 2: 2 | f for i, f in enumerate(flips)} | {23: H}), "csv"),
        tile_layer(2, "Base64", sparse({0: 1, 7: 2 | H, 22: 8}), "base64"),
        tile_layer(3, "Zlib", sparse({1: 3, 8: 4 | V}), "base64", "zlib"),
        tile_layer(4, "Gzip", sparse({2: 5, 9: 6 | D}), "base64", "gzip"),
        tile_layer(5, "Zstd", sparse({3: 7, 10: 8 | H | V}), "base64", "zstd"),
        tile_layer(6, "Elements", sparse({4: 1, 11: 2 | H}), "xml"),
    ]))

    map_file("objects", tiles + ' <tileset firstgid="9" source="tilesets/props.tsx"/>\n', "".join([
        tile_layer(1, "Floor", [1] * (WIDTH * HEIGHT)),
        ' <objectgroup id="2" name="Things" offsetx="1.5" offsety="-2">\n'
        '  <object id="1" name="Player0" type="Sprite" x="10.75" y="20" width="8" height="7.5">\n'
        '   <properties>\n'
        '    <property name="Columns" type="int" value="4"/>\n'
        '    <property name="Door" type="object" value="3"/>\n'
        '    <property name="Note">first line\nsecond line</property>\n'
        '    <property name="Solid" type="bool" value="true"/>\n'
        '    <property name="Sound" type="file" value="sounds/step.ogg"/>\n'
        '    <property name="Speed" type="float" value="0.25"/>\n'
        '    <property name="Texture" value="hero.png"/>\n'
        '    <property name="Tint" type="color" value="#ff00ff00"/>\n'
        '   </properties>\n'
        '  </object>\n'
        f'  <object id="2" name="Crate" type="Prop" gid="{12 | H}" x="16" y="24" width="8" height="8" visible="0"/>\n'
        '  <object id="3" template="templates/barrel.tx" x="4" y="30"/>\n'
        '  <object id="4" template="templates/barrel.tx" name="Big barrel" x="12" y="30">\n'
        '   <properties>\n'
        '    <property name="Extra" type="bool" value="true"/>\n'
        '    <property name="Hp" type="int" value="5"/>\n'
        '   </properties>\n'
        '  </object>\n'
        f'  <object id="5" template="templates/barrel.tx" gid="{9 | V}" x="20" y="30"/>\n'
        '  <object id="6" template="templates/zone.tx" type="Exit" x="1" y="2" width="30" height="20" visible="1"/>\n'
        '  <object id="7" template="templates/zone.tx" x="3" y="4"/>\n'
        '  <object id="8" template="templates/cup.tx" x="40" y="8"/>\n'
        '  <object id="9" name="Spot" x="5" y="6">\n   <point/>\n  </object>\n'
        ' </objectgroup>\n',
    ]))

    map_file("groups", tiles, "".join([
        tile_layer(1, "Floor", [8] * (WIDTH * HEIGHT)),
        tile_layer(2, "Hidden", sparse({0: 1}), extra=' visible="0"'),
        tile_layer(3, "Faint", sparse({1: 2}), extra=' opacity="0.5" offsetx="-3" offsety="2.5"'),
        ' <group id="4" name="Scenery" opacity="0.8" offsetx="3" offsety="2">\n',
        tile_layer(5, "Background", sparse({6: 3}), extra=' offsetx="1" offsety="1"'),
        '  <objectgroup id="6" name="Things" offsetx="2">\n'
        f'   <object id="1" name="Tile" gid="{4 | D}" x="8" y="16" width="8" height="8"/>\n'
        '  </objectgroup>\n'
        '  <group id="7" name="Inner" visible="0" offsetx="-1">\n'
        '   <imagelayer id="8" name="Sky" offsetx="4" offsety="5">\n'
        '    <image source="img/sky.png" width="16" height="12"/>\n'
        '   </imagelayer>\n'
        '  </group>\n'
        ' </group>\n'
        ' <imagelayer id="9" name="Sky over all" opacity="0.4">\n'
        '  <image source="img/sky.png" width="16" height="12"/>\n'
        ' </imagelayer>\n'
        ' <imagelayer id="10" name="No picture"/>\n',
    ]))

    embedded = ('<tileset firstgid="1" name="inline" tilewidth="8" tileheight="8" tilecount="8" columns="4">\n'
                '  <image source="img/tiles.png" width="32" height="16"/>\n'
                '  <tile id="6">\n   <animation>\n    <frame tileid="6" duration="40"/>\n'
                '    <frame tileid="7" duration="60"/>\n   </animation>\n  </tile>\n </tileset>\n')
    map_file("tilesets", " " + embedded + ' <tileset firstgid="9" source="tilesets/tiles.tsx"/>\n'
             ' <tileset firstgid="17" source="tilesets/spaced.tsx"/>\n'
             ' <tileset firstgid="23" source="tilesets/props.tsx"/>\n', "".join([
                 tile_layer(1, "Tiles", sparse({0: 7, 1: 10, 2: 17, 3: 22 | H, 4: 16})),
                 ' <objectgroup id="2" name="Props">\n'
                 '  <object id="1" name="Barrel" gid="23" x="8" y="16" width="8" height="16"/>\n'
                 f'  <object id="2" name="Cup" gid="{26 | H}" x="16" y="16" width="8" height="8"/>\n'
                 ' </objectgroup>\n',
             ]))


def tiled(*arguments):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(["tiled", *arguments], check=True, env=environment, stderr=subprocess.DEVNULL)


def main():
    tilesets_and_templates()
    maps()
    for tmx in sorted(glob.glob(os.path.join(HERE, "*.tmx"))):
        tiled("--export-map", "json", "--embed-tilesets", "--detach-templates", tmx, tmx[:-4] + ".tiled.tmj")
        print("converted", os.path.relpath(tmx, HERE))
    for tmj in sorted(glob.glob(os.path.join(RENDER_MAPS, "*.tmj"))):
        tiled("--export-map", "tmx", tmj, tmj[:-4] + ".tmx")
        print("converted", os.path.relpath(tmj, HERE))


if __name__ == "__main__":
    main()
