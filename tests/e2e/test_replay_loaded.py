"""A run recorded at about 60 frames a second replays to the same end on a loaded machine: the run is played
with keys under --record with the frames held to 60 a second (QUAGMOOR_FPS), then replayed with two busy
processes beside it, in the window and without one. Both replays end as the recording says the run ended, and
the one in the window leaves the player's score files as they were."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from contextlib import contextmanager

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402
from test_replay_window import frames_per_second, record_run, recorded_end, replay_in_window  # noqa: E402

BUSY = [sys.executable, "-c", "while True: pass"]
# Where the recorded run's frame rate must lie for it to count as the ~60 FPS this test is about.
FPS_RANGE = (45, 65)


@contextmanager
def busy_processes(count):
    """count processes that keep a core busy each while the block runs."""
    busy = [subprocess.Popen(BUSY) for _ in range(count)]
    try:
        yield
    finally:
        for process in busy:
            process.kill()
            process.wait()


def run():
    folder = tempfile.mkdtemp(prefix="quagmoor-replay-loaded-")
    try:
        recording, recorded_scores, _ = record_run(folder, env={"QUAGMOOR_FPS": "60"})
        end = recorded_end(recording)
        fps = frames_per_second(recording)
        print(f"recorded at {fps:.0f} frames a second: {json.dumps(end)}")
        check(FPS_RANGE[0] <= fps <= FPS_RANGE[1], f"the run was recorded at {fps:.0f} frames a second")

        # The headless replay plays in a game folder of its own, beside the assets as the game expects.
        game_folder = os.path.join(folder, "bin")
        os.mkdir(game_folder)
        os.symlink(os.path.join(e2e.source_dir(), "assets"), os.path.join(folder, "assets"))
        xvfb = e2e.Xvfb(os.path.join(folder, "xvfb.log"))
        try:
            with busy_processes(2):
                outcome, scores, _ = replay_in_window(recording, recorded_scores)
                status, out, err = e2e.run_without_display(["--replay", recording, "--headless"], game_folder,
                                                           {"DISPLAY": xvfb.name})
        finally:
            xvfb.stop()
        check(outcome == end, f"the run ended {end}, its replay in the window on a loaded machine {outcome}")
        check(scores == recorded_scores, f"the player's score files were {recorded_scores}, after the replay {scores}")
        check(status == 0 and json.loads(out) == end,
              f"the run ended {end}, its replay without a window on a loaded machine {out.strip()} (status "
              f"{e2e.describe_status(status)}):\n{err}")
        print(f"replayed alike on a loaded machine: {out.strip()}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_test("test_replay_loaded", run))
