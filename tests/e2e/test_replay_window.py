"""--replay FILE plays a recorded run again in the window: a run played with keys under --record replays to
the end screen with the same score files as the run wrote, prints the end the recording names, and the keys
typed meanwhile play no part. Escape quits a replay at once, and one cut short saves no score."""

import json
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402

SCORE_FILES = ("score.txt", "highscores.txt")


def recorded_end(path):
    """The end in the recording's last line, in the form --replay prints it."""
    with open(path, encoding="ascii") as f:
        last = f.read().rstrip("\n").rsplit("\n", 1)[-1].split()
    check(len(last) == 7 and last[0] == "end", f"the recording does not end with the run's end: {last}")
    x, y = (struct.unpack(">f", bytes.fromhex(bits))[0] for bits in last[5:7])
    return {"points": int(last[1]), "health": int(last[2]), "frames": int(last[3]), "end": last[4],
            "position": {"x": x, "y": y}}


def frames_per_second(path):
    """The recorded run's frames a second, from its frame times."""
    with open(path, encoding="ascii") as f:
        times = [struct.unpack(">f", bytes.fromhex(line.split()[1]))[0] for line in f if line.startswith("f ")]
    return len(times) / sum(times)


def record_run(folder, env=None):
    """Plays a run with keys under --record: walks down and right with a dash, then Escape. Returns the
    recording's path in folder, and the score files the run wrote as text. env: variables for the game."""
    with e2e.GameSession(args=("--record", "run.rec"), env=env) as game:
        play.start_run(game)
        game.key_down("d")
        game.key_down("s")
        try:
            time.sleep(game.hold_seconds(120))
            game.press_key("space")
            time.sleep(game.hold_seconds(60))
        finally:
            game.key_up("s")
            game.key_up("d")
        play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
        play.close_cleanly(game)
        recording = os.path.join(folder, "run.rec")
        shutil.copyfile(game.path("run.rec"), recording)
        return recording, score_files(game)


def score_files(game):
    scores = {}
    for name in SCORE_FILES:
        with open(game.path(name), encoding="ascii") as f:
            scores[name] = f.read()
    return scores


def replay_in_window(recording, keys=()):
    """Replays recording in the window while keys are held, until the end screen shows; closes the window and
    returns (the printed outcome, the score files written)."""
    with e2e.GameSession(args=("--replay", recording)) as game:
        game.wait_for_window(play.TITLE_PATTERN)
        for key in keys:
            game.key_down(key)
        try:
            play.wait_for_screen(game, game.path("end.png"), play.end_screen_problem)
        finally:
            for key in reversed(keys):
                game.key_up(key)
        scores = score_files(game)
        play.close_cleanly(game)
        lines = game.output().splitlines()
        outcomes = [json.loads(line) for line in lines if line.startswith("{")]
        check(len(outcomes) == 1, f"the replay printed {len(outcomes)} outcomes:\n{game.output()}")
        return outcomes[0], scores


def escape_cuts_short(recording):
    with e2e.GameSession(args=("--replay", recording)) as game:
        game.wait_for_window(play.TITLE_PATTERN)
        play.wait_for_screen(game, game.path("run.png"), play.gameplay_problem)
        game.key_down("Escape")
        try:
            status = game.wait_for_exit()
        finally:
            if game.process.poll() is None:
                game.key_up("Escape")
        check(status == 0, f"Escape ended the replay with status {e2e.describe_status(status)}")
        for name in SCORE_FILES:
            check(not os.path.exists(game.path(name)), f"a replay cut short wrote {name}")
        check("{" not in game.output(), f"a replay cut short printed an outcome:\n{game.output()}")


def run():
    folder = tempfile.mkdtemp(prefix="quagmoor-replay-window-")
    try:
        recording, recorded_scores = record_run(folder)
        end = recorded_end(recording)
        outcome, scores = replay_in_window(recording, keys=("a", "w"))
        check(outcome == end, f"the run ended {end}, its replay in the window {outcome}")
        check(scores == recorded_scores, f"the run wrote {recorded_scores}, its replay {scores}")
        print(f"replayed in the window alike: {json.dumps(outcome)}")
        escape_cuts_short(os.path.join(e2e.source_dir(), "tests", "replays", "die_to_knights.rec"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_test("test_replay_window", run))
