"""The layer check of scripts/check-layers.py: the game's source passes it, and each kind of break is
caught and named (an upward include planted into a copy of the source)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(SOURCE_ROOT, "scripts", "check-layers.py")


def run_check(source_folder):
    result = subprocess.run([sys.executable, CHECK, source_folder], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.source = os.path.join(self.folder, "src")
        shutil.copytree(os.path.join(SOURCE_ROOT, "src"), self.source)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def edit(self, path, change):
        full = os.path.join(self.source, path)
        with open(full, encoding="utf-8") as file:
            text = file.read()
        with open(full, "w", encoding="utf-8") as file:
            file.write(change(text))

    def plant_include(self, path, header, comment=None):
        """Adds an include of header after the first line of path, under comment when given."""
        lines = [f"// {comment}"] if comment else []
        lines.append(f'#include "{header}"')
        self.edit(path, lambda text: text.replace("\n", "\n\n" + "\n".join(lines) + "\n", 1))

    def test_the_games_source_keeps_its_layers(self):
        status, output = run_check(os.path.join(SOURCE_ROOT, "src"))
        self.assertEqual(status, 0, output)

    def test_an_upward_include_is_named_with_its_file_and_line(self):
        cases = [
            # (file, header it should not include)
            ("core/FileHash.cpp", "screens/MainState.h"),
            ("objects/GameObject.h", "physics/PhysicsManager.h"),
            ("rendering/SpriteManager.cpp", "level/TiledMap.h"),
            ("gameplay/HealthComponent.cpp", "replay/RunOutcome.h"),
            ("replay/RunReplay.cpp", "app/Game.h"),
            # An exception covers its own file or folder and header only.
            ("physics/PhysicsManager.cpp", "gameplay/HealthComponent.h"),
            ("level/TileMapLoader.cpp", "gameplay/PowerUpManager.h"),
        ]
        for path, header in cases:
            with self.subTest(path=path, header=header):
                self.tearDown()
                self.setUp()
                self.plant_include(path, header, comment="a reason does not make it allowed")
                status, output = run_check(self.source)
                self.assertEqual(status, 1, output)
                # The include lands below its comment, after the file's first line and a blank one.
                self.assertIn(f'src/{path}:4: includes "{header}"', output)

    def test_an_allowed_include_needs_a_comment_saying_why(self):
        self.edit("physics/ColliderComponent.cpp",
                  lambda text: text.replace("// The collider runs", "The collider runs"))
        status, output = run_check(self.source)
        self.assertEqual(status, 1, output)
        self.assertIn('"gameplay/HealthComponent.h"', output)
        self.assertIn("without a comment saying why", output)

    def test_a_file_outside_the_layers_and_an_unused_exception_are_named(self):
        os.makedirs(os.path.join(self.source, "tools"))
        with open(os.path.join(self.source, "tools", "Helper.h"), "w", encoding="utf-8") as file:
            file.write("#pragma once\n")
        self.edit("physics/ColliderComponent.cpp",
                  lambda text: text.replace('#include "gameplay/HealthComponent.h"', ""))
        status, output = run_check(self.source)
        self.assertEqual(status, 1, output)
        self.assertIn("src/tools/Helper.h: lies in no layer", output)
        self.assertIn("the exception for physics/ColliderComponent.cpp including gameplay/HealthComponent.h "
                      "is no longer used", output)


if __name__ == "__main__":
    unittest.main()
