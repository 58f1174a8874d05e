#!/usr/bin/python3
"""Records the runs of tests/replays anew through the real game, and writes what each must end with.

    /usr/bin/python3 tools/record_replays.py [NAME ...]    (after make build; every run without a name)

Each run is played by xdotool in the built game under a private Xvfb with --record, as a player would: the
keys go down and up in real time, so each recording is a new run with its own seed and frame times. The
expected outcome (NAME.json) is what the recorded run itself ended with: its points, health, frames, end
reason and position from the recording's last line, and the points it wrote into score.txt. The new
recording must replay to exactly that without a window, or it is not kept; a copy seeds the fuzz target
fuzz_recording. Re-record after a change of the
gameplay or of the game's version (a recording names the version that made it), and commit the files.

The power-ups lie where the run's seed puts them, so a round may miss a kind: the unit test
RecordedRun.ReplaysToTheOutcomeItsRecordedRunEndedWith/power_ups then says so; record that run again.
"""

import json
import os
import re
import shutil
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
from test_focus import focus, open_other_window  # noqa: E402

REPLAYS = os.path.join(e2e.source_dir(), "tests", "replays")
# The recording reader's fuzz target starts from every recorded run too.
FUZZ_SEEDS = os.path.join(e2e.source_dir(), "fuzz", "corpus", "recording")
END_TIMEOUT = 120.0


def hold(game, keys, seconds):
    """Holds keys together for seconds of real time."""
    play.hold_keys(game, keys, seconds)


def escape(game):
    play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)


def walk_escape(game):
    """A short walk down and right, then Escape."""
    hold(game, ["d", "s"], 1.5)
    escape(game)


def dash_knights(game):
    """Right along the start's row at the knight coming from the right, dashing again and again."""
    game.key_down("d")
    try:
        for _ in range(12):
            game.press_key("space")
            time.sleep(0.25)
    finally:
        game.key_up("d")
    escape(game)


def power_ups(game):
    """Rounds of the small yard, through the power-ups' places, with dashes."""
    for keys in (["d"], ["s"], ["a"], ["w"], ["d", "s"], ["a"], ["w", "d"], ["s", "a"]):
        hold(game, keys, 0.9)
        game.press_key("space")
    escape(game)


YARD = os.path.join(REPLAYS, "maps", "yard.tmj")
YARD_TILES = (26, 20)


def write_yard():
    """A walled yard of 26 x 20 tiles cut from the shipped level's corner, with its power-ups, the wanderer in
    the middle and one knight in a corner: 15 power-ups on so small a floor lie in any round of it."""
    with open(os.path.join(e2e.source_dir(), "assets", "map2.0.tmj"), encoding="utf-8") as f:
        level = json.load(f)
    width, height = YARD_TILES
    tile = level["tilewidth"]
    assets = os.path.relpath(os.path.join(e2e.source_dir(), "assets"), os.path.dirname(YARD))
    for tileset in level["tilesets"]:
        tileset["image"] = f"{assets}/{tileset['image']}"
    layers = []
    for layer in level["layers"]:
        if layer["type"] == "tilelayer":
            layer["data"] = [layer["data"][row * layer["width"] + column]
                             for row in range(height) for column in range(width)]
            layer["width"], layer["height"] = width, height
        else:
            kept = {"Objects": ("Health", "Speed"), "GameObjects": ("Player0", "Enemy1")}[layer["name"]]
            layer["objects"] = [thing for thing in layer["objects"] if thing["name"] in kept]
            for thing in layer["objects"]:
                for prop in thing.get("properties", []):
                    if prop["name"] == "Texture":
                        prop["value"] = f"{assets}/{prop['value']}"
                if thing["name"] == "Player0":
                    thing["x"], thing["y"] = width * tile / 2, height * tile / 2
            if layer["name"] == "Objects":
                next_id = level["nextobjectid"]
                for n, (x, y, w, h) in enumerate(((0, 0, width, 1), (0, height - 1, width, 1),
                                                  (0, 1, 1, height - 2), (width - 1, 1, 1, height - 2))):
                    layer["objects"].append({"id": next_id + n, "name": f"Wall{n + 1}", "type": "Collider",
                                             "x": x * tile, "y": y * tile, "width": w * tile, "height": h * tile,
                                             "rotation": 0, "visible": True})
        layers.append(layer)
    level["layers"] = layers
    level["width"], level["height"] = width, height
    level["nextobjectid"] += 4
    os.makedirs(os.path.dirname(YARD), exist_ok=True)
    with open(YARD, "w", encoding="utf-8", newline="\n") as f:
        json.dump(level, f, indent=1)
        f.write("\n")


def die_to_knights(game):
    """Stands still until the knights have used up the health."""
    play.wait_for_screen(game, game.path("end.png"), play.end_screen_problem, timeout=END_TIMEOUT)


def end_screen_shown(game):
    return play.end_screen_problem(play.take(game, game.path("end.png"))) is None


def heart_then_death(game):
    """Rounds of the small yard through the power-ups' places, then back and forth across it into the knight
    until it has used up the health: the hearts' 10 take the health below 0 at the last hit."""
    for keys in (["d"], ["s"], ["a"], ["w"], ["d", "s"], ["a"], ["w", "d"]):
        hold(game, keys, 0.9)
    deadline = time.monotonic() + END_TIMEOUT
    ways = (["a"], ["d"], ["s"], ["w"])
    strokes = 0
    while not end_screen_shown(game):
        if time.monotonic() > deadline:
            raise e2e.E2EError(f"the knight did not end the run within {END_TIMEOUT:.0f} s")
        hold(game, ways[strokes % len(ways)], 0.7)
        strokes += 1


def focus_lost(game):
    """Walks, lets the focus go to another window while D is held, comes back, P resumes, walks on, Escape."""
    other = open_other_window(game)
    game.key_down("d")
    time.sleep(0.8)
    focus(game, other)
    game.key_up("d")
    time.sleep(0.5)
    focus(game, game.window)
    game.press_key("p")
    hold(game, ["s"], 0.8)
    escape(game)


def pause(game):
    """P pauses while D is held, P again resumes, then Escape."""
    game.key_down("d")
    try:
        time.sleep(0.5)
        game.press_key("p")
        time.sleep(1.0)
        game.press_key("p")
        time.sleep(0.5)
    finally:
        game.key_up("d")
    escape(game)


# name: (what the run is, how it is played, the end it must have, the kinds of power-up it must pick up, the
# map if not the shipped one, relative to tests/replays)
RUNS = {
    "walk_escape": ("a short walk, ended with Escape", walk_escape, "escape", [], None),
    "dash_knights": ("dashes at the knight coming from the right, ended with Escape", dash_knights, "escape", [],
                     None),
    "power_ups": ("rounds of a small yard picking up both kinds of power-up, ended with Escape", power_ups,
                  "escape", ["Health", "Speed"], "maps/yard.tmj"),
    "die_to_knights": ("standing still until the knights use up the health", die_to_knights, "health", [], None),
    "focus_lost": ("the focus lost to another window with D held, P to go on, Escape", focus_lost, "escape", [],
                   None),
    "pause": ("P to pause and P to go on while walking, Escape", pause, "escape", [], None),
    "heart_then_death": ("a heart picked up in the small yard, then caught by its knight until the health is "
                         "below 0", heart_then_death, "health", ["Health"], "maps/yard.tmj"),
}
# What a run's end must show besides its reason, and what to do when it does not.
MUST_END = {"heart_then_death": (lambda outcome: outcome["health"] < 0,
                                 "the health did not fall below 0 (no heart picked up?): record it again")}


def recorded_end(text):
    """The outcome in the recording's last line, as --replay --headless prints it."""
    last = text.rstrip("\n").rsplit("\n", 1)[-1].split()
    if len(last) != 7 or last[0] != "end":
        raise e2e.E2EError(f"the recording does not end with the run's end: {last}")
    x, y = (struct.unpack(">f", bytes.fromhex(bits))[0] for bits in last[5:7])
    return {"points": int(last[1]), "health": int(last[2]), "frames": int(last[3]), "end": last[4],
            "position": {"x": x, "y": y}}


def record(name):
    about, how, end, picks_up, level = RUNS[name]
    map_args = ["--map", os.path.join(REPLAYS, level)] if level else []
    with e2e.GameSession(args=["--record", "run.rec", *map_args]) as game:
        play.start_run(game)
        how(game)
        score = play.read_numbers(game, "score.txt")
        play.close_cleanly(game)
        with open(game.path("run.rec"), encoding="ascii") as f:
            text = f.read()
        outcome = recorded_end(text)
        play.check(outcome["end"] == end, f"{name}: the run ended by {outcome['end']}, not {end}")
        if name in MUST_END:
            holds, otherwise = MUST_END[name]
            play.check(holds(outcome), f"{name}: {otherwise}: {outcome}")
        play.check(score == [outcome["points"]], f"{name}: score.txt holds {score}, the recording {outcome}")
        status, out, err = e2e.run_without_display(["--replay", "run.rec", "--headless", *map_args], game.folder,
                                                   {"DISPLAY": game.xvfb.name})
        play.check(status == 0 and json.loads(out) == outcome,
                   f"{name}: replayed to {out.strip()} (status {status}), recorded {outcome}:\n{err}")
        frames = outcome["frames"]
        seconds = sum(struct.unpack(">f", bytes.fromhex(line.split()[1]))[0]
                      for line in text.splitlines() if line.startswith("f "))
        shutil.copyfile(game.path("run.rec"), os.path.join(REPLAYS, name + ".rec"))
        shutil.copyfile(game.path("run.rec"), os.path.join(FUZZ_SEEDS, f"recorded_{name}.rec"))
    expected = {"about": about, "outcome": outcome, "score": score[0]}
    if picks_up:
        expected["picks up"] = picks_up
    if level:
        expected["map"] = level
    with open(os.path.join(REPLAYS, name + ".json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(expected, f, indent=2)
        f.write("\n")
    print(f"{name}: {frames} frames in {seconds:.1f} s ({frames / seconds:.0f} FPS): {json.dumps(outcome)}")


def main(names):
    unknown = [name for name in names if name not in RUNS]
    if unknown:
        print(f"unknown runs {unknown}; there are {sorted(RUNS)}", file=sys.stderr)
        return 2
    write_yard()
    for name in names or RUNS:
        record(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
