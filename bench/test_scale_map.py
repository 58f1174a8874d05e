"""The generator of the bench's scale maps: sizes, repeated cells, objects per block, one player, paths."""

import base64
import json
import os
import struct
import tempfile
import unittest
import zlib

import scale_map


def cells(layer):
    raw = zlib.decompress(base64.b64decode(layer["data"]))
    return struct.unpack(f"<{len(raw) // 4}I", raw)


class ScaleMapTest(unittest.TestCase):
    WIDTH, HEIGHT = 150, 120

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.folder.name, "maps", "scale.tmj")
        scale_map.write_scale_map(cls.WIDTH, cls.HEIGHT, cls.path)
        with open(cls.path, encoding="utf-8") as f:
            cls.scaled = json.load(f)
        with open(scale_map.SHIPPED_MAP, encoding="utf-8") as f:
            cls.shipped = json.load(f)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def layers(self, level, kind):
        return [layer for layer in level["layers"] if layer["type"] == kind]

    def test_tile_layers_repeat_the_shipped_cells(self):
        shipped = self.layers(self.shipped, "tilelayer")
        scaled = self.layers(self.scaled, "tilelayer")
        self.assertEqual((self.scaled["width"], self.scaled["height"]), (self.WIDTH, self.HEIGHT))
        self.assertEqual([layer["name"] for layer in scaled], [layer["name"] for layer in shipped])
        width, height = self.shipped["width"], self.shipped["height"]
        for old, new in zip(shipped, scaled):
            self.assertEqual((new["width"], new["height"]), (self.WIDTH, self.HEIGHT))
            data = cells(new)
            self.assertEqual(len(data), self.WIDTH * self.HEIGHT)
            for x, y in [(0, 0), (99, 49), (100, 0), (149, 119), (37, 77), (120, 51)]:
                self.assertEqual(data[y * self.WIDTH + x], old["data"][(y % height) * width + x % width],
                                 f"{new['name']} at {x}, {y}")

    def test_objects_repeat_in_every_block_and_the_characters_once(self):
        shipped = {layer["name"]: layer["objects"] for layer in self.layers(self.shipped, "objectgroup")}
        scaled = {layer["name"]: layer["objects"] for layer in self.layers(self.scaled, "objectgroup")}
        block_x, block_y = 100 * 32, 50 * 32
        limit_x, limit_y = self.WIDTH * 32, self.HEIGHT * 32
        # Two blocks across (one cut), three down (one cut): an object is kept where its corner is inside.
        expected = sum(1 for bx in range(2) for by in range(3) for o in shipped["Objects"]
                       if o["x"] + bx * block_x < limit_x and o["y"] + by * block_y < limit_y)
        self.assertGreater(expected, 3 * len(shipped["Objects"]))
        self.assertEqual(len(scaled["Objects"]), expected)
        self.assertEqual([(o["name"], o["x"], o["y"]) for o in scaled["GameObjects"]],
                         [(o["name"], o["x"], o["y"]) for o in shipped["GameObjects"]])
        everything = [o for objects in scaled.values() for o in objects]
        self.assertEqual(sum(o["name"] == "Player0" for o in everything), 1)
        ids = [o["id"] for o in everything]
        self.assertEqual(len(set(ids)), len(ids))
        self.assertGreater(self.scaled["nextobjectid"], max(ids))
        for o in everything:
            self.assertLessEqual(o["x"] + o["width"], limit_x, o)
            self.assertLessEqual(o["y"] + o["height"], limit_y, o)

    def test_paths_reach_the_shipped_files_from_the_new_folder(self):
        folder = os.path.dirname(self.path)
        paths = [tileset["image"] for tileset in self.scaled["tilesets"]]
        paths += [p["value"] for layer in self.layers(self.scaled, "objectgroup") for o in layer["objects"]
                  for p in o.get("properties", []) if p["name"] == "Texture"]
        self.assertTrue(paths)
        for path in paths:
            self.assertTrue(os.path.isfile(os.path.join(folder, path)), path)


if __name__ == "__main__":
    unittest.main()
