"""The bench's summary of a hand-written trace: which frames count as play, percentiles, scopes, ratios."""

import os
import tempfile
import unittest

import summary

TID = 3405691582


def event(name, ts, dur):
    return ('{"cat":"function","dur":%d,"name":"%s","ph":"X","pid":0,"tid":%d,"ts":%d}'
            % (dur, name, TID, ts))


def trace_text(events, complete=True):
    return '{"otherData": {},"traceEvents":[' + ",".join(events) + ("]}" if complete else "")


def play_frame(ts, frame_us, floor_us):
    """A frame of play, its inner scopes in the order the game ends them."""
    return [event("Process Events", ts, 5), event("fyr_gd::MainState::update", ts + 10, 100),
            event("fyr_gd::Game::update", ts + 6, 110), event("Floor", ts + 200, floor_us),
            event("fyr_gd::MainState::draw", ts + 200, floor_us + 50),
            event("fyr_gd::Game::draw", ts + 190, floor_us + 70), event("Frame", ts, frame_us)]


# The menu, the frame that enters a run, four frames of play, the frame that closes the window.
RUNTIME = (
    [event("fyr_gd::MenuState::update", 0, 20), event("Frame", 0, 900)]
    + [event("fyr_gd::MenuState::exit", 1000, 30), event("Load Tile Map", 1040, 40000),
       event("fyr_gd::MainState::init", 1035, 45000), event("fyr_gd::MainState::update", 46100, 100),
       event("Frame", 1000, 47000)]
    + play_frame(50000, 2000, 800) + play_frame(52000, 4000, 1200) + play_frame(56000, 3000, 1000)
    + play_frame(59000, 1000, 600)
    + [event("fyr_gd::MainState::exit", 60000, 7000), event("Frame", 60000, 7100)])


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_percentiles_are_nearest_rank(self):
        hundred = list(range(100, 0, -1))
        cases = [(hundred, 50, 50), (hundred, 95, 95), (hundred, 99, 99), (hundred, 100, 100),
                 ([7.5], 99, 7.5), ([4, 1, 3, 2], 50, 2), ([4, 1, 3, 2], 51, 3), ([4, 1, 3, 2], 99, 4)]
        for values, p, expected in cases:
            with self.subTest(values=values, p=p):
                self.assertEqual(summary.percentile(values, p), expected)
        with self.assertRaises(ValueError):
            summary.percentile([], 50)

    def test_only_frames_of_play_count_and_the_loading_frame_is_reported_apart(self):
        startup = [{"name": "fyr_gd::Game::init", "dur": 123456, "ts": 0}]
        result = summary.summarise_game(summary.read_trace(self.write("runtime.json", trace_text(RUNTIME))),
                                        startup)
        self.assertEqual(result["frames"], 7)
        self.assertEqual(result["gameplay_frames"], 4)
        self.assertEqual(result["runs_entered"], 1)
        self.assertEqual(result["frame_ms"], {"p50": 2.0, "p95": 4.0, "p99": 4.0, "max": 4.0})
        # Four frames from 50000 us to 60000 us.
        self.assertAlmostEqual(result["seconds"], 0.01)
        self.assertAlmostEqual(result["fps"], 400.0)
        self.assertEqual(result["load_tile_map_ms"], 40.0)
        self.assertEqual(result["main_state_init_ms"], 45.0)
        self.assertEqual(result["game_init_ms"], 123.456)
        scopes = result["scopes_p50_ms"]
        self.assertEqual(scopes["Floor"], 0.8)
        self.assertEqual(scopes["fyr_gd::MainState::update"], 0.1)
        self.assertNotIn("fyr_gd::MenuState::update", scopes)
        self.assertNotIn("fyr_gd::MainState::exit", scopes)

    def test_a_trace_cut_short_is_read_up_to_its_last_complete_event(self):
        text = trace_text(RUNTIME, complete=False) + ',{"cat":"function","dur":12'
        events = summary.read_trace(self.write("runtime.json", text))
        self.assertEqual(len(events), len(RUNTIME))
        self.assertEqual(events[-1]["name"], "Frame")

    def test_a_run_without_play_has_counts_but_no_frame_times(self):
        menu_only = summary.read_trace(self.write("runtime.json", trace_text(RUNTIME[:2])))
        result = summary.summarise_game(menu_only, [])
        self.assertEqual((result["frames"], result["gameplay_frames"]), (1, 0))
        self.assertNotIn("frame_ms", result)
        self.assertIsNone(result["game_init_ms"])
        self.assertEqual(summary.ratios(result, {"frame_ms": {"p50": 1.0, "p99": 1.0}}),
                         {"p50": None, "p99": None})

    def test_floor_frames_all_count_and_ratios_divide_game_by_floor(self):
        floor_trace = trace_text([event("Frame", 0, 1000), event("Frame", 1000, 1000), event("Frame", 2000, 2000)])
        floor_events = summary.read_trace(self.write("floor.json", floor_trace))
        floor = summary.summarise_floor(floor_events)
        self.assertEqual(floor["frames"], 3)
        self.assertEqual(floor["frame_ms"]["p50"], 1.0)
        self.assertEqual(floor["frame_ms"]["p99"], 2.0)
        game = {"frame_ms": {"p50": 1.5, "p99": 5.0}}
        self.assertEqual(summary.ratios(game, floor), {"p50": 1.5, "p99": 2.5})
        self.assertEqual(summary.frame_series(summary.frames(floor_events), 1000),
                         [(-0.001, 1.0), (0.0, 1.0), (0.001, 2.0)])

    def test_a_scale_run_gives_its_start_frames_of_play_and_close(self):
        runtime = summary.read_trace(self.write("runtime.json", trace_text(RUNTIME)))
        result = summary.summarise_scale_run(runtime)
        self.assertEqual(result["main_state_init_ms"], 45.0)
        self.assertEqual(result["load_tile_map_ms"], 40.0)
        self.assertEqual(result["main_state_exit_ms"], 7.0)
        self.assertEqual(result["gameplay_frames"], 4)
        self.assertEqual(result["frame_ms"]["p50"], 2.0)

    def test_bytes_per_cell_count_what_a_map_takes_beyond_the_shipped_level(self):
        rows = [{"map": "shipped", "cells": 5000, "peak_memory_mib": 100.0, "refused": False},
                {"map": "larger", "cells": 5000 + 1024 * 1024, "peak_memory_mib": 116.0, "refused": False},
                {"map": "refused", "cells": 10 ** 8, "refused": True, "reason": "too large"}]
        summary.add_bytes_per_cell(rows)
        self.assertEqual([r["bytes_per_cell"] for r in rows], [None, 16.0, None])
        table = summary.scale_report([dict(r, main_state_init_ms=1.0, main_state_exit_ms=2.0, close_request_ms=3.0)
                                      for r in rows])
        self.assertIn("| larger | 1053576 | 1.0 | 116.0 | 16.0 | n/a / n/a | 2.0 / 3.0 |", table)
        self.assertIn("| refused | 100000000 | refused: too large |", table)


if __name__ == "__main__":
    unittest.main()
