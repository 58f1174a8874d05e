#!/usr/bin/env python3
"""make soak: plays the game for a long time under Xvfb and checks that it stays healthy.

Runs after runs: Space starts a run, the player walks in all directions and dashes, Escape ends the run
(unless the enemies did), R returns to the title screen. Resident memory is sampled every few seconds;
after SOAK_SECONDS (default 600) the window is closed. Passes when memory grew by at most 5 % from the
first minute to the end, the game wrote no error line, and it exited with status 0 on the close.
"""

import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402

DURATION = float(os.environ.get("SOAK_SECONDS", "600"))
WARM_UP = min(60.0, DURATION / 2)
MAX_GROWTH = 0.05
RUN_SECONDS = 30.0
MOVES = ["w", "a", "s", "d"]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise e2e.E2EError("no VmRSS for the game process")


def play_a_run(game, until, rng):
    """Walks and dashes at random for up to RUN_SECONDS, returning early at the deadline."""
    game.press_key("space")
    end = min(until, time.monotonic() + RUN_SECONDS)
    while time.monotonic() < end:
        key = rng.choice(MOVES)
        game.key_down(key)
        if rng.random() < 0.2:
            game.press_key("space")
        time.sleep(rng.uniform(0.2, 1.0))
        game.key_up(key)
        game.check_running()
    game.press_key("Escape")
    time.sleep(1.0)
    game.press_key("r")
    time.sleep(1.0)


def main():
    rng = random.Random(11)
    with e2e.GameSession() as game:
        game.wait_for_window()
        start = time.monotonic()
        deadline = start + DURATION
        first = None
        runs = 0
        samples = []
        while time.monotonic() < deadline:
            play_a_run(game, deadline, rng)
            runs += 1
            elapsed = time.monotonic() - start
            samples.append((elapsed, resident_kib(game.pid)))
            if first is None and elapsed >= WARM_UP:
                first = samples[-1]
            print(f"soak: {elapsed:6.0f} s, {runs} runs, resident {samples[-1][1]} KiB", flush=True)
        last = (time.monotonic() - start, resident_kib(game.pid))
        first = first or samples[0]
        status = game.close()
        output = game.output()
        scores = open(game.path("highscores.txt")).read().split() if os.path.exists(
            game.path("highscores.txt")) else []

    growth = (last[1] - first[1]) / first[1]
    errors = e2e.error_lines(output)
    print(f"soak: {last[0]:.0f} s of play, {runs} runs, best scores {scores}")
    print(f"soak: resident memory {first[1]} KiB at {first[0]:.0f} s, {last[1]} KiB at the end: "
          f"{growth * 100:+.2f} % (limit {MAX_GROWTH * 100:.0f} %)")
    print(f"soak: exit status {e2e.describe_status(status)}, {len(errors)} output lines")
    failures = []
    if growth > MAX_GROWTH:
        failures.append("resident memory grew by more than 5 %")
    if errors:
        failures.append("the game wrote: " + " | ".join(errors[:10]))
    if status != 0:
        failures.append("the game did not exit with status 0 on close")
    for failure in failures:
        print(f"soak: FAIL {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
