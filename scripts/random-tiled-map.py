#!/usr/bin/python3
"""Writes a random Tiled map, with its tilesets and pictures, made from what a designer can set in Tiled 1.8
and what the game draws as Tiled does: TMX or JSON; tilesets embedded or in their own files (.tsx, .tsj), cut
from one picture (tiles larger than the grid, margin, spacing, spare pixels, a colour key, animations) or
made of a collection of pictures; every flip; tile layers stored as CSV or Base64, uncompressed or with zlib,
gzip or Zstandard; layer opacity; whole and half-pixel offsets; groups; hidden layers; tile objects and
image layers. (No object templates: tmxrasterizer 1.8 draws a template's tile object in a TMX map as an empty
marker.)

    random-tiled-map.py SEED FOLDER

writes FOLDER/map.tmx or FOLDER/map.tmj and prints its path. The same seed writes the same map. Layers are
named after the game's draw layers in the game's order, so the file's order is also the order the game
draws them in. Needs python3-pil and the zstd command.
"""
import base64
import gzip
import json
import os
import random
import struct
import subprocess
import sys
import zlib
from xml.sax.saxutils import quoteattr

from PIL import Image

H, V, D = 0x80000000, 0x40000000, 0x20000000
DRAW_LAYERS = ["Floor", "Background", "Objects", "GameObjects", "Top"]
# The largest map in pixels: the test draws it into a window of that size.
MAX_PIXELS = (480, 360)


def random_picture(rng, path, size, transparent_share, key=None):
    """A picture of random colours with some transparent pixels, and some of the key's colour."""
    image = Image.new("RGBA", size)
    pixels = image.load()
    for y in range(size[1]):
        for x in range(size[0]):
            roll = rng.random()
            if roll < transparent_share:
                pixels[x, y] = (0, 0, 0, 0)
            elif key is not None and roll < transparent_share + 0.1:
                pixels[x, y] = key + (255,)
            else:
                pixels[x, y] = (rng.randrange(256), rng.randrange(256), rng.randrange(256), 255)
    image.save(path)


class Generator:
    def __init__(self, seed, folder):
        self.rng = random.Random(seed)
        self.folder = folder
        self.tmx = self.rng.random() < 0.5
        rng = self.rng
        self.grid = rng.choice([(8, 8), (16, 16), (32, 32), (16, 8), (8, 16), (24, 16)])
        self.size = (rng.randint(3, MAX_PIXELS[0] // self.grid[0]), rng.randint(3, MAX_PIXELS[1] // self.grid[1]))
        self.tilesets = []
        self.next_gid = 1
        self.next_id = 1

    # Tilesets

    def image_tileset(self, index):
        rng = self.rng
        gw, gh = self.grid
        tw, th = rng.choice([(gw, gh), (gw, gh), (2 * gw, 2 * gh), (2 * gw, gh), (gw, 2 * gh),
                             (rng.randint(4, 48), rng.randint(4, 48))])
        margin = rng.choice([0, 0, 1, 2, 3])
        spacing = rng.choice([0, 0, 1, 2])
        columns, rows = rng.randint(1, 5), rng.randint(1, 4)
        width = 2 * margin + columns * tw + (columns - 1) * spacing + rng.choice([0, 0, rng.randint(1, tw)])
        width = min(width, 2 * margin + columns * tw + columns * spacing + tw - 1)
        height = 2 * margin + rows * th + (rows - 1) * spacing + rng.choice([0, rng.randint(0, th - 1)])
        key = (255, 0, 255) if rng.random() < 0.15 else None
        name = "set%d.png" % index
        random_picture(rng, os.path.join(self.folder, name), (width, height), rng.choice([0.0, 0.1, 0.4]), key)
        tileset = {"name": "set%d" % index, "image": name, "imagewidth": width, "imageheight": height,
                   "tilewidth": tw, "tileheight": th, "margin": margin, "spacing": spacing, "columns": columns,
                   "tilecount": columns * rows, "firstgid": self.next_gid}
        if key:
            tileset["transparentcolor"] = "#ff00ff"
        if rng.random() < 0.2 and columns * rows > 1:
            frames = [{"tileid": rng.randrange(columns * rows), "duration": rng.randint(50, 500)}
                      for _ in range(rng.randint(2, 4))]
            tileset["tiles"] = [{"id": rng.randrange(columns * rows), "animation": frames}]
        return tileset

    def collection_tileset(self, index):
        rng = self.rng
        tiles = []
        for n in range(rng.randint(1, 3)):
            size = (rng.randint(4, 3 * self.grid[0]), rng.randint(4, 3 * self.grid[1]))
            name = "set%d_%d.png" % (index, n)
            random_picture(rng, os.path.join(self.folder, name), size, 0.1)
            tiles.append({"id": n, "image": name, "imagewidth": size[0], "imageheight": size[1]})
        return {"name": "set%d" % index, "tilewidth": max(t["imagewidth"] for t in tiles),
                "tileheight": max(t["imageheight"] for t in tiles), "margin": 0, "spacing": 0, "columns": 0,
                "tilecount": len(tiles), "tiles": tiles, "firstgid": self.next_gid}

    def make_tilesets(self):
        for index in range(self.rng.randint(1, 3)):
            tileset = self.collection_tileset(index) if self.rng.random() < 0.15 else self.image_tileset(index)
            self.next_gid += tileset["tilecount"]
            if self.rng.random() < 0.4:
                tileset["source"] = "set%d.%s" % (index, "tsx" if self.tmx or self.rng.random() < 0.5 else "tsj")
            self.tilesets.append(tileset)

    def random_gid(self, diagonal=True):
        rng = self.rng
        tileset = rng.choice(self.tilesets)
        gid = tileset["firstgid"] + rng.randrange(tileset["tilecount"])
        if rng.random() < 0.5:
            gid |= rng.choice([H, V, H | V] + ([D, H | D, V | D, H | V | D] if diagonal else []))
        return gid

    # Layers

    def offset(self, layer):
        rng = self.rng
        roll = rng.random()
        if roll < 0.5:
            return
        for axis in ("offsetx", "offsety"):
            if rng.random() < 0.6:
                value = rng.randint(-12, 12)
                layer[axis] = value + 0.5 if roll < 0.8 else value

    def common(self, layer):
        rng = self.rng
        layer["id"] = self.next_id
        self.next_id += 1
        layer["visible"] = rng.random() > 0.1
        layer["opacity"] = 1 if rng.random() < 0.7 else rng.choice([0.25, 0.5, 0.6, 0.8, 0.9])
        self.offset(layer)
        return layer

    def tile_layer(self, name, floor=False):
        rng = self.rng
        count = self.size[0] * self.size[1]
        density = 1.0 if floor else rng.choice([0.05, 0.2, 0.5, 0.9])
        data = [self.random_gid() if rng.random() < density else 0 for _ in range(count)]
        layer = self.common({"name": name, "type": "tilelayer", "width": self.size[0], "height": self.size[1],
                             "data": data})
        if floor:
            layer.update(visible=True, opacity=1)
            layer.pop("offsetx", None)
            layer.pop("offsety", None)
        layer["_encoding"] = rng.choice(["csv", "base64", "zlib", "gzip", "zstd"])
        return layer

    def object_layer(self, name):
        rng = self.rng
        objects = []
        for _ in range(rng.randint(1, 5)):
            gid = self.random_gid(diagonal=False)
            tileset = [t for t in self.tilesets if t["firstgid"] <= gid & 0x0fffffff][-1]
            if "image" in tileset:
                size = (tileset["tilewidth"], tileset["tileheight"])
            else:
                picture = tileset["tiles"][(gid & 0x0fffffff) - tileset["firstgid"]]
                size = (picture["imagewidth"], picture["imageheight"])
            # Tiled makes a tile object as large as its tile; a designer may stretch it.
            scale = rng.choice([1, 1, 2])
            obj = {"id": self.next_id, "name": "", "type": "", "gid": gid,
                   "x": rng.randrange(self.size[0] * self.grid[0]), "y": rng.randrange(self.size[1] * self.grid[1]),
                   "width": size[0] * scale, "height": size[1] * scale, "rotation": 0, "visible": True}
            self.next_id += 1
            objects.append(obj)
        return self.common({"name": name, "type": "objectgroup", "draworder": "index", "objects": objects})

    def image_layer(self, name):
        size = (self.rng.randint(4, 120), self.rng.randint(4, 120))
        image = "layer%d.png" % self.next_id
        random_picture(self.rng, os.path.join(self.folder, image), size, 0.2)
        return self.common({"name": name, "type": "imagelayer", "image": image, "x": 0, "y": 0})

    def any_layer(self, name):
        roll = self.rng.random()
        if roll < 0.7:
            return self.tile_layer(name)
        if roll < 0.85:
            return self.object_layer(name)
        return self.image_layer(name)

    def make_layers(self):
        rng = self.rng
        names = sorted(rng.choice(DRAW_LAYERS) for _ in range(rng.randint(1, 6)))
        names.sort(key=DRAW_LAYERS.index)
        layers = []
        if rng.random() < 0.5:
            layers.append(self.tile_layer("Floor", floor=True))
        i = 0
        while i < len(names):
            if rng.random() < 0.2:
                inner = names[i:i + rng.randint(1, 3)]
                group = self.common({"name": "group%d" % self.next_id, "type": "group",
                                     "layers": [self.any_layer(n) for n in inner]})
                layers.append(group)
                i += len(inner)
            else:
                layers.append(self.any_layer(names[i]))
                i += 1
        return layers

    # Writing

    def write(self):
        self.make_tilesets()
        layers = self.make_layers()
        for tileset in self.tilesets:
            if "source" in tileset:
                self.write_tileset_file(tileset)
        path = os.path.join(self.folder, "map.tmx" if self.tmx else "map.tmj")
        with open(path, "w") as out:
            out.write(self.tmx_map(layers) if self.tmx else json.dumps(self.json_map(layers), indent=1))
        return path

    def json_tileset(self, tileset, embedded=True):
        result = {k: v for k, v in tileset.items() if k not in ("source",) and (embedded or k != "firstgid")}
        if not embedded:
            result.update(type="tileset", version="1.8", tiledversion="1.8.2")
        return result

    def json_layer(self, layer):
        result = {k: v for k, v in layer.items() if not k.startswith("_")}
        result.setdefault("x", 0)
        result.setdefault("y", 0)
        if layer["type"] == "tilelayer" and layer["_encoding"] != "csv":
            result["encoding"] = "base64"
            result["data"] = packed(layer["data"], layer["_encoding"])
            if layer["_encoding"] != "base64":
                result["compression"] = layer["_encoding"]
        if layer["type"] == "group":
            result["layers"] = [self.json_layer(inner) for inner in layer["layers"]]
        if layer["type"] == "objectgroup":
            result["objects"] = [{k: v for k, v in o.items() if not k.startswith("_")} for o in layer["objects"]]
        return result

    def json_map(self, layers):
        return {"type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
                "renderorder": "right-down", "infinite": False, "width": self.size[0], "height": self.size[1],
                "tilewidth": self.grid[0], "tileheight": self.grid[1], "nextlayerid": self.next_id,
                "nextobjectid": self.next_id, "compressionlevel": -1,
                "tilesets": [{"firstgid": t["firstgid"], "source": t["source"]} if "source" in t
                             else self.json_tileset(t) for t in self.tilesets],
                "layers": [self.json_layer(layer) for layer in layers]}

    def write_tileset_file(self, tileset):
        path = os.path.join(self.folder, tileset["source"])
        with open(path, "w") as out:
            if path.endswith(".tsj"):
                out.write(json.dumps(self.json_tileset(tileset, embedded=False), indent=1))
            else:
                out.write('<?xml version="1.0" encoding="UTF-8"?>\n' + self.tmx_tileset(tileset, embedded=False))

    def tmx_tileset(self, t, embedded=True):
        attributes = ' firstgid="%d"' % t["firstgid"] if embedded else ' version="1.8" tiledversion="1.8.2"'
        text = ' <tileset%s name="%s" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d" tilecount="%d" ' \
               'columns="%d">\n' % (attributes, t["name"], t["tilewidth"], t["tileheight"], t["spacing"],
                                     t["margin"], t["tilecount"], t["columns"])
        if "image" in t:
            trans = ' trans="ff00ff"' if "transparentcolor" in t else ""
            text += '  <image source=%s%s width="%d" height="%d"/>\n' % (quoteattr(t["image"]), trans,
                                                                        t["imagewidth"], t["imageheight"])
        for tile in t.get("tiles", []):
            text += '  <tile id="%d">\n' % tile["id"]
            if "image" in tile:
                text += '   <image width="%d" height="%d" source=%s/>\n' % (
                    tile["imagewidth"], tile["imageheight"], quoteattr(tile["image"]))
            if "animation" in tile:
                text += "   <animation>\n" + "".join(
                    '    <frame tileid="%d" duration="%d"/>\n' % (f["tileid"], f["duration"])
                    for f in tile["animation"]) + "   </animation>\n"
            text += "  </tile>\n"
        return text + " </tileset>\n"

    def tmx_layer(self, layer, indent=" "):
        attributes = ' id="%d" name=%s' % (layer["id"], quoteattr(layer["name"]))
        if not layer["visible"]:
            attributes += ' visible="0"'
        if layer["opacity"] != 1:
            attributes += ' opacity="%g"' % layer["opacity"]
        # Tiled 1.8 reads an image layer's offsety only beside an offsetx: both are written.
        if "offsetx" in layer or "offsety" in layer:
            attributes += ' offsetx="%g" offsety="%g"' % (layer.get("offsetx", 0), layer.get("offsety", 0))
        kind = layer["type"]
        if kind == "tilelayer":
            text = '%s<layer%s width="%d" height="%d">\n' % (indent, attributes, layer["width"], layer["height"])
            encoding = layer["_encoding"]
            if encoding == "csv":
                text += '%s <data encoding="csv">\n%s\n%s </data>\n' % (
                    indent, ",".join(str(g) for g in layer["data"]), indent)
            else:
                compression = "" if encoding == "base64" else ' compression="%s"' % encoding
                text += '%s <data encoding="base64"%s>%s</data>\n' % (indent, compression,
                                                                     packed(layer["data"], encoding))
            return text + "%s</layer>\n" % indent
        if kind == "objectgroup":
            text = '%s<objectgroup%s draworder="index">\n' % (indent, attributes)
            for o in layer["objects"]:
                text += '%s <object id="%d" gid="%d" x="%d" y="%d" width="%d" height="%d"/>\n' % (
                    indent, o["id"], o["gid"], o["x"], o["y"], o["width"], o["height"])
            return text + "%s</objectgroup>\n" % indent
        if kind == "imagelayer":
            return '%s<imagelayer%s>\n%s <image source=%s/>\n%s</imagelayer>\n' % (
                indent, attributes, indent, quoteattr(layer["image"]), indent)
        return '%s<group%s>\n%s%s</group>\n' % (
            indent, attributes, "".join(self.tmx_layer(inner, indent + " ") for inner in layer["layers"]), indent)

    def tmx_map(self, layers):
        text = '<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.8" tiledversion="1.8.2" ' \
               'orientation="orthogonal" renderorder="right-down" width="%d" height="%d" tilewidth="%d" ' \
               'tileheight="%d" infinite="0" nextlayerid="%d" nextobjectid="%d">\n' % (
                   self.size[0], self.size[1], self.grid[0], self.grid[1], self.next_id, self.next_id)
        for t in self.tilesets:
            if "source" in t:
                text += ' <tileset firstgid="%d" source=%s/>\n' % (t["firstgid"], quoteattr(t["source"]))
            else:
                text += self.tmx_tileset(t)
        return text + "".join(self.tmx_layer(layer) for layer in layers) + "</map>\n"


def zstd(raw):
    return subprocess.run(["zstd", "-q", "-c"], input=raw, stdout=subprocess.PIPE, check=True).stdout


# Tiled's Base64 tile data: four little-endian bytes a cell, compressed or not.
COMPRESSORS = {"base64": bytes, "zlib": zlib.compress, "gzip": lambda raw: gzip.compress(raw, mtime=0),
               "zstd": zstd}


def packed(data, encoding):
    return base64.b64encode(COMPRESSORS[encoding](struct.pack("<%dI" % len(data), *data))).decode()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    seed, folder = int(sys.argv[1]), sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    print(Generator(seed, folder).write())


if __name__ == "__main__":
    main()
