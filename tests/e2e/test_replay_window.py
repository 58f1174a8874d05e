"""--replay FILE plays a recorded run again in the window: a run played with keys under --record replays to
the end screen, prints the end the recording names, and the keys typed meanwhile play no part. A replay is no
run of the player's: its end screen shows its points beside the player's table, as the recorded run's end
screen showed them, and it leaves the score files as they were. Escape quits a replay at once, and one cut
short saves no score either."""

import json
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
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
    recording's path in folder, the score files the run wrote as text and its end screen. env: variables for
    the game."""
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
        end = play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
        play.close_cleanly(game)
        recording = os.path.join(folder, "run.rec")
        shutil.copyfile(game.path("run.rec"), recording)
        return recording, score_files(game.folder), end


def score_files(folder):
    """The score files in folder, by name, as text; the files beginning with "highscores" too."""
    scores = {}
    for name in sorted(set(SCORE_FILES) | {n for n in os.listdir(folder) if n.startswith("highscores")}):
        if os.path.exists(os.path.join(folder, name)):
            with open(os.path.join(folder, name), encoding="ascii") as f:
                scores[name] = f.read()
    return scores


def replay_in_window(recording, player_scores, keys=()):
    """Replays recording in the window, in a game folder holding the player's score files player_scores, while
    keys are held, until the end screen shows; closes the window and returns (the printed outcome, the score
    files then, the end screen)."""
    with maps.game_tree("quagmoor-replay-window-") as root:
        game_folder = os.path.join(root, "bin")
        for name, text in player_scores.items():
            with open(os.path.join(game_folder, name), "w", encoding="ascii") as f:
                f.write(text)
        with e2e.GameSession(args=("--replay", recording), game_folder=game_folder) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            for key in keys:
                game.key_down(key)
            try:
                end = play.wait_for_screen(game, game.path("end.png"), play.end_screen_problem)
            finally:
                for key in reversed(keys):
                    game.key_up(key)
            play.close_cleanly(game)
            lines = game.output().splitlines()
            outcomes = [json.loads(line) for line in lines if line.startswith("{")]
            check(len(outcomes) == 1, f"the replay printed {len(outcomes)} outcomes:\n{game.output()}")
            return outcomes[0], score_files(game_folder), end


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
        recording, recorded_scores, recorded_screen = record_run(folder)
        end = recorded_end(recording)
        # The player's table as the recorded run left it, and the points of a later run in score.txt: the
        # replay's end screen shows the table as it stands and the replayed run's points, not those of the file.
        player_scores = dict(recorded_scores, **{"score.txt": "999\n"})
        outcome, scores, screen = replay_in_window(recording, player_scores, keys=("a", "w"))
        check(outcome == end, f"the run ended {end}, its replay in the window {outcome}")
        check(scores == player_scores, f"the player's score files were {player_scores}, after the replay {scores}")
        changed = play.changed_share(recorded_screen, screen, (0, 0, play.WIDTH, play.HEIGHT), step=1)
        check(changed == 0, f"{changed:.2%} of the replay's end screen differs from the recorded run's: "
                            f"{recorded_screen.path}, {screen.path}")
        print(f"replayed in the window alike, no score saved: {json.dumps(outcome)}")
        escape_cuts_short(os.path.join(e2e.source_dir(), "tests", "replays", "die_to_knights.rec"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_test("test_replay_window", run))
