#!/usr/bin/python3
"""Shrinks a Tiled map that the game draws otherwise than Tiled's renderer to a smallest map that still
differs: drops layers, objects and cells one at a time, and keeps each cut after which the two pictures still
differ (the comparison of tests/TiledRandomMapsTest.cpp, run on the map through QUAGMOOR_TILED_MAP).

    shrink-tiled-map.py MAP TEST_BINARY

MAP is a .tmx or .tmj map (what make tiled-compare keeps of a map that differs); the smallest map is written
beside it as shrunk.tmx or shrunk.tmj (its tile data as CSV), with the pictures of its last comparison. Needs
a display (run it under xvfb-run -a) and tmxrasterizer.
"""
import base64
import gzip
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib


def decoded(text, compression):
    raw = base64.b64decode(text)
    if compression == "zlib":
        raw = zlib.decompress(raw)
    elif compression == "gzip":
        raw = gzip.decompress(raw)
    elif compression == "zstd":
        raw = subprocess.run(["zstd", "-d", "-q", "-c"], input=raw, stdout=subprocess.PIPE, check=True).stdout
    return [int.from_bytes(raw[i:i + 4], "little") for i in range(0, len(raw), 4)]


class JsonMap:
    """A .tmj map: its layers are dicts, its tile data lists of gids."""

    def __init__(self, path):
        with open(path) as f:
            self.map = json.load(f)
        for layer in self.layers():
            if layer.get("type") == "tilelayer" and isinstance(layer.get("data"), str):
                layer["data"] = decoded(layer["data"], layer.pop("compression", ""))
                layer.pop("encoding", None)

    def layers(self, within=None):
        for layer in (self.map if within is None else within)["layers"]:
            yield layer
            if layer.get("type") == "group":
                yield from self.layers(layer)

    def removable(self):
        """Each layer and object, with a function that removes it and one that puts it back."""
        def holders(within):
            for layer in within["layers"]:
                yield within["layers"], layer
                if layer.get("type") == "group":
                    yield from holders(layer)
        for holder, layer in list(holders(self.map)):
            yield (lambda h=holder, x=layer: h.remove(x)), (lambda h=holder, x=layer, i=holder.index(layer): h.insert(i, x))
        for layer in list(self.layers()):
            for obj in list(layer.get("objects", [])):
                objects = layer["objects"]
                yield (lambda o=objects, x=obj: o.remove(x)), (lambda o=objects, x=obj, i=objects.index(obj): o.insert(i, x))

    def cell_lists(self):
        return [layer["data"] for layer in self.layers() if layer.get("type") == "tilelayer"]

    def write(self, path):
        with open(path, "w") as f:
            json.dump(self.map, f)


class TmxMap:
    """A .tmx map: its layers are XML elements, its tile data rewritten as CSV."""

    KINDS = ("layer", "objectgroup", "imagelayer", "group")

    def __init__(self, path):
        self.tree = ET.parse(path)
        self.data = []
        for layer in self.tree.getroot().iter("layer"):
            element = layer.find("data")
            if element.get("encoding") == "csv":
                gids = [int(g) for g in element.text.replace("\n", "").split(",") if g.strip()]
            else:
                gids = decoded(element.text.strip(), element.get("compression", ""))
            element.attrib = {"encoding": "csv"}
            self.data.append((element, gids))

    def removable(self):
        def holders(element):
            for child in list(element):
                if child.tag in self.KINDS:
                    yield element, child
                    if child.tag == "group":
                        yield from holders(child)
        for holder, layer in list(holders(self.tree.getroot())):
            yield (lambda h=holder, x=layer: h.remove(x)), (lambda h=holder, x=layer, i=list(holder).index(layer): h.insert(i, x))
        for group in list(self.tree.getroot().iter("objectgroup")):
            for obj in list(group.iter("object")):
                yield (lambda g=group, x=obj: g.remove(x)), (lambda g=group, x=obj, i=list(group).index(obj): g.insert(i, x))

    def cell_lists(self):
        return [gids for _, gids in self.data]

    def write(self, path):
        for element, gids in self.data:
            element.text = ",".join(str(g) for g in gids)
        self.tree.write(path, encoding="UTF-8", xml_declaration=True)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, binary = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = os.path.dirname(source)
    extension = os.path.splitext(source)[1]
    target = os.path.join(folder, "shrunk" + extension)
    model = TmxMap(source) if extension == ".tmx" else JsonMap(source)

    def differs():
        model.write(target)
        env = dict(os.environ, QUAGMOOR_TILED_MAP=target)
        run = subprocess.run([binary, "--gtest_filter=TiledRandomMaps.*"], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        # A map that cannot be compared (no layer left, say) does not count as differing.
        return run.returncode != 0 and "pixels differ" in run.stdout

    if not differs():
        sys.exit("The game draws %s as Tiled does; nothing to shrink" % source)
    for remove, restore in list(model.removable()):
        remove()
        if not differs():
            restore()
    # Cells: halves, quarters ... of the non-empty cells of each layer emptied at once, then one by one.
    for gids in model.cell_lists():
        span = max(1, len(gids) // 2)
        while True:
            filled = [i for i, g in enumerate(gids) if g]
            for start in range(0, len(filled), span):
                chunk = filled[start:start + span]
                kept = [gids[i] for i in chunk]
                for i in chunk:
                    gids[i] = 0
                if not differs():
                    for i, g in zip(chunk, kept):
                        gids[i] = g
            if span == 1:
                break
            span //= 2
    differs()
    print("The smallest map found that still differs: %s (pictures: tiled.png, game.png beside it)" % target)


if __name__ == "__main__":
    main()
