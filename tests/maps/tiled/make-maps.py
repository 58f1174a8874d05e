#!/usr/bin/python3
"""Writes the small Tiled maps and tileset pictures of the render test (TiledRenderTest.cpp).

Each map shows one Tiled feature; render-tiled-references.sh renders what Tiled draws for it. Needs
python3-pil and the zstd command. Run from anywhere: the files are written beside this script.
"""
import base64
import gzip
import json
import os
import struct
import subprocess
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
TILE = 8
WIDTH, HEIGHT = 6, 4
H, V, D = 0x80000000, 0x40000000, 0x20000000


def tile_pixel(n, x, y):
    """Tile n: its own red, green growing to the right, blue growing downwards: every flip shows."""
    return (40 + 25 * n, 20 + 30 * x, 20 + 30 * y, 255)


def save_tileset(name, columns, rows, margin=0, spacing=0, extra=0, tile_w=TILE, tile_h=TILE):
    width = 2 * margin + columns * tile_w + (columns - 1) * spacing + extra
    height = 2 * margin + rows * tile_h + (rows - 1) * spacing
    image = Image.new("RGBA", (width, height), (255, 0, 255, 255))
    for n in range(columns * rows):
        left = margin + (n % columns) * (tile_w + spacing)
        top = margin + (n // columns) * (tile_h + spacing)
        for y in range(tile_h):
            for x in range(tile_w):
                image.putpixel((left + x, top + y), tile_pixel(n, x * TILE // tile_w, y * TILE // tile_h))
    image.save(os.path.join(HERE, name + ".png"))
    return {"name": name, "image": name + ".png", "imagewidth": width, "imageheight": height,
            "tilewidth": tile_w, "tileheight": tile_h, "margin": margin, "spacing": spacing,
            "columns": columns, "tilecount": columns * rows}


def tile_layer(layer_id, name, data, width=WIDTH, height=HEIGHT, **extra):
    layer = {"id": layer_id, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": width,
             "height": height, "visible": True, "opacity": 1, "data": data}
    layer.update(extra)
    return layer


def group(layer_id, name, layers, **extra):
    layer = {"id": layer_id, "name": name, "type": "group", "x": 0, "y": 0, "visible": True, "opacity": 1,
             "layers": layers}
    layer.update(extra)
    return layer


def object_layer(layer_id, name, objects, **extra):
    """Tile objects, each (gid, x, y, width, height) with its bottom-left corner at x, y as Tiled keeps it."""
    layer = {"id": layer_id, "name": name, "type": "objectgroup", "draworder": "index", "x": 0, "y": 0,
             "visible": True, "opacity": 1,
             "objects": [{"id": layer_id * 10 + i, "name": "", "type": "", "gid": gid, "x": x, "y": y,
                          "width": w, "height": h, "rotation": 0, "visible": True}
                         for i, (gid, x, y, w, h) in enumerate(objects)]}
    layer.update(extra)
    return layer


def floor(layer_id=1):
    """An opaque floor of tile 8 under everything, so what is drawn over it blends with known colours."""
    return tile_layer(layer_id, "Floor", [8] * (WIDTH * HEIGHT))


def sparse(cells, width=WIDTH, height=HEIGHT):
    data = [0] * (width * height)
    for index, gid in cells.items():
        data[index] = gid
    return data


def packed(data, compression):
    raw = b"".join(struct.pack("<I", gid) for gid in data)
    if compression == "zlib":
        raw = zlib.compress(raw)
    elif compression == "gzip":
        raw = gzip.compress(raw, mtime=0)
    elif compression == "zstd":
        raw = subprocess.run(["zstd", "-q", "-c", "-19"], input=raw, stdout=subprocess.PIPE, check=True).stdout
    return base64.b64encode(raw).decode()


def save_map(name, layers, tilesets, width=WIDTH, height=HEIGHT):
    firstgid = 1
    for tileset in tilesets:
        tileset["firstgid"] = firstgid
        firstgid += tileset["tilecount"]
    document = {"type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
                "renderorder": "right-down", "infinite": False, "width": width, "height": height,
                "tilewidth": TILE, "tileheight": TILE, "nextlayerid": 20, "nextobjectid": 1,
                "tilesets": tilesets, "layers": layers}
    with open(os.path.join(HERE, name + ".tmj"), "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def main():
    tiles = save_tileset("tiles", 4, 2)
    all_flips = [0, H, V, H | V, D, D | H, D | V, D | H | V]
    save_map("flips", [floor(), tile_layer(2, "Top", sparse({i + (i // 4) * 2: 2 | f
                                                             for i, f in enumerate(all_flips)}))],
             [dict(tiles)])

    spaced = save_tileset("spaced", 3, 3, margin=3, spacing=2, extra=5)
    save_map("margin_spacing", [floor(), tile_layer(2, "Top", sparse({i: 9 + i for i in range(9)}))],
             [dict(tiles), spaced])

    tall = save_tileset("tall", 2, 1, tile_w=TILE, tile_h=2 * TILE)
    save_map("tall_tiles", [floor(), tile_layer(2, "Top", sparse({7: 9, 9: 10 | H, 20: 9 | V, 22: 10}))],
             [dict(tiles), tall])

    save_map("hidden", [floor(), tile_layer(2, "Background", sparse({0: 1, 7: 2})),
                        tile_layer(3, "Top", sparse({1: 3, 8: 4}), visible=False)],
             [dict(tiles)])

    save_map("opacity", [floor(), tile_layer(2, "Background", sparse({i: 1 + i % 7 for i in range(12)}),
                                             opacity=0.5),
                         tile_layer(3, "Top", sparse({i: 3 for i in range(6, 20)}), opacity=0.3)],
             [dict(tiles)])

    save_map("offsets", [floor(), tile_layer(2, "Background", sparse({0: 1, 13: 2}), offsetx=3, offsety=-2),
                         tile_layer(3, "Top", sparse({5: 3, 20: 4}), offsetx=-5, offsety=4)],
             [dict(tiles)])

    save_map("groups", [
        floor(),
        group(2, "Scenery", [
            tile_layer(3, "Background", sparse({0: 1, 1: 2, 6: 3}), offsetx=1, offsety=1, opacity=0.5),
            group(4, "Inner", [tile_layer(5, "Top", sparse({9: 4, 10: 5, 16: 6}), offsetx=2)],
                  offsetx=1, offsety=2),
        ], offsetx=2, offsety=1, opacity=0.8),
        group(6, "Hidden group", [tile_layer(7, "Top", sparse({20: 7, 21: 7}))], visible=False),
    ], [dict(tiles)])

    layers = [tile_layer(1, "Floor", packed([8] * (WIDTH * HEIGHT), "zlib"), encoding="base64",
                         compression="zlib"),
              tile_layer(2, "Background", packed(sparse({0: 1, 7: 2 | H}), "gzip"), encoding="base64",
                         compression="gzip"),
              tile_layer(3, "Objects", packed(sparse({14: 3, 21: 4 | D}), "zstd"), encoding="base64",
                         compression="zstd"),
              tile_layer(4, "Top", packed(sparse({5: 5, 23: 6}), ""), encoding="base64")]
    save_map("compressed", layers, [dict(tiles)])

    # Tiles that overlap inside one layer lie as Tiled lays them, cell by cell, right then down: a wide
    # tile of another tileset under the tile to its right; big tiles over the cells they reach into, also
    # across the game's squares of 8 x 8 cells (columns 7 and 8).
    wide = save_tileset("wide", 1, 2, tile_w=2 * TILE, tile_h=TILE)
    save_map("overlap_tilesets", [floor(), tile_layer(2, "Background", sparse({1: 1, 2: 9, 3: 2, 8: 10, 9: 3}))],
             [dict(tiles), wide])
    big = save_tileset("big", 2, 1, tile_w=2 * TILE, tile_h=2 * TILE)
    columns, rows = 10, 16
    save_map("overlap_big", [tile_layer(1, "Floor", [8] * (columns * rows), columns, rows),
                             tile_layer(2, "Background",
                                        sparse({13 * columns + 8: 9, 14 * columns + 7: 10, 14 * columns + 9: 9,
                                                7 * columns + 7: 10, 7 * columns + 8: 2}, columns, rows),
                                        columns, rows)],
             [dict(tiles), big], columns, rows)

    # Half a pixel across and down: Tiled's painter rounds both up.
    save_map("half_offsets", [floor(), tile_layer(2, "Top", sparse({0: 1, 7: 2, 14: 3}), offsetx=6.5,
                                                  offsety=2.5)],
             [dict(tiles)])

    # Many faint layers add up their rounding; their opacity, 0.0375, lies between two 256ths (9 and 10).
    save_map("stacked", [floor()] + [tile_layer(2 + i, "Top", sparse({j: 1 + (i + j) % 7 for j in range(24)}),
                                                opacity=0.0375) for i in range(16)],
             [dict(tiles)])

    # Tile objects mirrored, stretched to other sizes than their tile's and half a pixel off the grid: Tiled's
    # painter steps through the picture in fixed point from each row's first pixel and keeps inside the tile.
    # One is animated and shows its animation's first frame, another tile.
    save_map("stretched_objects", [
        floor(),
        object_layer(2, "Objects", [(2 | H, 1, 12, 20, 8), (3 | V, 24, 18, 8, 13), (4 | H | V, 33, 14, 12, 12),
                                    (5, 2, 30, 18, 11), (6 | H, 22, 31, 8, 8)], offsetx=0.5, offsety=0.5),
        object_layer(3, "Top", [(7 | H | V, 10, 24, 13, 7), (1 | V, 36, 31, 10, 16), (6 | H, 14, 9, 11, 6)],
                     offsetx=-2.5, offsety=1.5, opacity=0.6),
    ], [dict(tiles, tiles=[{"id": 5, "animation": [{"tileid": 1, "duration": 100}, {"tileid": 5, "duration": 100}]}])])

    # A colour key: the tileset's magenta pixels (a frame and a cross in each tile) are not drawn.
    keyed = save_tileset("keyed", 2, 1)
    image = Image.open(os.path.join(HERE, "keyed.png"))
    for n in range(2):
        for i in range(TILE):
            for x, y in ((i, 0), (0, i), (i, i), (TILE - 1 - i, i), (i, TILE - 1)):
                image.putpixel((n * TILE + x, y), (255, 0, 255, 255))
    image.save(os.path.join(HERE, "keyed.png"))
    keyed["transparentcolor"] = "#ff00ff"
    save_map("colour_key", [floor(), tile_layer(2, "Top", sparse({i: 9 + i % 2 for i in range(0, 24, 3)}))],
             [dict(tiles), keyed])


if __name__ == "__main__":
    main()
