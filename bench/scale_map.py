"""Writes the shipped level repeated to a map of N x M tiles, for the scale table of `make bench`.

    /usr/bin/python3 bench/scale_map.py 1024 1024 /tmp/scale-1024.tmj
    bin/quagmoor --map /tmp/scale-1024.tmj

The three tile layers of assets/map2.0.tmj are repeated across the new map. Its object layer "Objects" (the
walls, the shrine and the power-up templates) is repeated in every block of the level's size (100 x 50
tiles), each object with a fresh id; an object that reaches past the map's right or bottom edge is cut at
it, and one that starts beyond it is left out. The layer "GameObjects" (the player "Player0" and the
knights) is kept once, as in the shipped level, so a run starts as it does there. The tile data is stored
as Base64 of zlib (which the game reads, as Tiled writes it), so even a 4096 x 4096 map is written in
seconds. Paths inside the map (tileset images, the objects' "Texture") are rewritten relative to the
output's folder, so the map opens from anywhere on the same file system.

Debian's /usr/bin/python3 with the standard library only.
"""

import argparse
import base64
import copy
import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHIPPED_MAP = os.path.join(os.path.dirname(HERE), "assets", "map2.0.tmj")
# The layer whose objects appear once: the player and the knights.
ONCE_LAYER = "GameObjects"
# Properties of objects that name a file relative to the map's folder.
PATH_PROPERTIES = ("Texture",)


def rebased(path, source_folder, target_folder):
    """A path relative to source_folder, made relative to target_folder (with forward slashes)."""
    absolute = os.path.normpath(os.path.join(source_folder, path))
    return os.path.relpath(absolute, target_folder).replace(os.sep, "/")


def repeated_data(data, width, height, new_width, new_height):
    """The layer's cells repeated to new_width x new_height, as Tiled's Base64 of zlib."""
    rows = []
    for y in range(height):
        row = struct.pack(f"<{width}I", *data[y * width:(y + 1) * width])
        whole, part = divmod(new_width, width)
        rows.append(row * whole + row[:part * 4])
    compressor = zlib.compressobj(6)
    chunks = []
    for y in range(new_height):
        chunks.append(compressor.compress(rows[y % height]))
    chunks.append(compressor.flush())
    return base64.b64encode(b"".join(chunks)).decode("ascii")


def clipped(obj, dx, dy, limit_x, limit_y):
    """The object moved by (dx, dy) and cut at the map's far edges, or None when nothing of it is inside."""
    x, y = obj["x"] + dx, obj["y"] + dy
    if x >= limit_x or y >= limit_y:
        return None
    moved = dict(obj, x=x, y=y)
    width, height = obj.get("width", 0), obj.get("height", 0)
    if width > 0:
        moved["width"] = min(width, limit_x - x)
    if height > 0:
        moved["height"] = min(height, limit_y - y)
    return moved


def rebase_properties(obj, source_folder, target_folder):
    properties = obj.get("properties")
    if not properties:
        return obj
    obj = dict(obj, properties=[dict(p) for p in properties])
    for prop in obj["properties"]:
        if prop.get("name") in PATH_PROPERTIES and prop.get("type", "string") == "string":
            prop["value"] = rebased(prop["value"], source_folder, target_folder)
    return obj


def scale_map(level, width, height, source_folder, target_folder):
    """The level (a Tiled JSON map as read) repeated to width x height tiles."""
    old_width, old_height = level["width"], level["height"]
    block_x, block_y = old_width * level["tilewidth"], old_height * level["tileheight"]
    limit_x, limit_y = width * level["tilewidth"], height * level["tileheight"]
    result = copy.deepcopy({k: v for k, v in level.items() if k != "layers"})
    result.update(width=width, height=height)
    for tileset in result["tilesets"]:
        for key in ("image", "source"):
            if key in tileset:
                tileset[key] = rebased(tileset[key], source_folder, target_folder)
    next_id = 1
    layers = []
    for layer in level["layers"]:
        if layer.get("type") == "tilelayer":
            new = {k: v for k, v in layer.items() if k != "data"}
            new.update(width=width, height=height, encoding="base64", compression="zlib",
                       data=repeated_data(layer["data"], old_width, old_height, width, height))
            layers.append(new)
        elif layer.get("type") == "objectgroup":
            objects = []
            blocks = [(0, 0)] if layer["name"] == ONCE_LAYER else [
                (bx, by) for by in range(-(-height // old_height)) for bx in range(-(-width // old_width))]
            for bx, by in blocks:
                for obj in layer["objects"]:
                    moved = clipped(obj, bx * block_x, by * block_y, limit_x, limit_y)
                    if moved is None:
                        continue
                    moved = rebase_properties(moved, source_folder, target_folder)
                    moved["id"] = next_id
                    next_id += 1
                    objects.append(moved)
            layers.append(dict(layer, objects=objects))
        else:
            layers.append(copy.deepcopy(layer))
    result["layers"] = layers
    result["nextobjectid"] = next_id
    return result


def write_scale_map(width, height, output, source=SHIPPED_MAP):
    """Writes the repeated level to output; returns the map written (as a dict)."""
    with open(source, encoding="utf-8") as f:
        level = json.load(f)
    target_folder = os.path.dirname(os.path.abspath(output))
    scaled = scale_map(level, width, height, os.path.dirname(os.path.abspath(source)), target_folder)
    os.makedirs(target_folder, exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        json.dump(scaled, f, separators=(",", ":"))
    return scaled


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("width", type=int, help="tiles across")
    parser.add_argument("height", type=int, help="tiles down")
    parser.add_argument("output", help="the map file to write (.tmj)")
    parser.add_argument("--source", default=SHIPPED_MAP, help="the level to repeat (a Tiled JSON map)")
    args = parser.parse_args()
    if args.width < 1 or args.height < 1:
        parser.error("the map needs at least one tile each way")
    scaled = write_scale_map(args.width, args.height, args.output, args.source)
    objects = sum(len(layer.get("objects", [])) for layer in scaled["layers"])
    print(f"{args.output}: {args.width} x {args.height} tiles, {objects} objects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
