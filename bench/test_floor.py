"""The floor program of `make bench` draws in its own window and writes one "Frame" event per frame."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import summary  # noqa: E402

FLOOR = os.environ.get("QUAGMOOR_FLOOR", os.path.join(os.path.dirname(HERE), "build", "quagmoor_floor"))
TEXTURE = os.path.join(e2e.source_dir(), "assets", "Tiles", "moor_ground.png")


class FloorProgramTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def run_floor(self, *args, display=None):
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        if display:
            env["DISPLAY"] = display
        return subprocess.run([FLOOR, *args], env=env, cwd=self.folder.name, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=120)

    def test_runs_for_the_given_seconds_and_traces_every_frame(self):
        xvfb = e2e.Xvfb(os.path.join(self.folder.name, "xvfb.log"))
        self.addCleanup(xvfb.stop)
        trace = os.path.join(self.folder.name, "floor.json")
        result = self.run_floor(TEXTURE, "3", "1.5", trace, display=xvfb.name)
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        events = summary.read_trace(trace)
        self.assertEqual({e["name"] for e in events}, {"Frame"})
        floor = summary.summarise_floor(events)
        self.assertGreater(floor["frames"], 1)
        self.assertGreater(floor["seconds"], 1.0)
        self.assertLess(floor["seconds"], 10.0)

    def test_a_quad_out_of_a_level_sized_picture_is_drawn_and_traced_too(self):
        xvfb = e2e.Xvfb(os.path.join(self.folder.name, "xvfb.log"))
        self.addCleanup(xvfb.stop)
        trace = os.path.join(self.folder.name, "floor.json")
        result = self.run_floor(TEXTURE, "1", "1.0", trace, "3200x1600", display=xvfb.name)
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        self.assertGreater(summary.summarise_floor(summary.read_trace(trace))["frames"], 1)

    def test_wrong_arguments_are_refused_before_a_window_opens(self):
        cases = [(), (TEXTURE, "3", "1"), (TEXTURE, "-1", "1", "floor.json"), (TEXTURE, "3", "0", "floor.json"),
                 (TEXTURE, "1", "1", "floor.json", "3200"), (TEXTURE, "1", "1", "floor.json", "3200x1600px"),
                 (TEXTURE, "1", "1", "floor.json", "640x480"), (TEXTURE, "1", "1", "floor.json", "x", "y")]
        for args in cases:
            with self.subTest(args=args):
                result = self.run_floor(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"quagmoor_floor", result.stdout)
                self.assertFalse(os.path.exists(os.path.join(self.folder.name, "floor.json")))


if __name__ == "__main__":
    unittest.main()
