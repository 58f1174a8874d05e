"""Closing the window during a run saves the run's points once, and the game exits with status 0 leaving
complete trace files."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_play as play  # noqa: E402


def run():
    with play.standing_knights_session() as game:
        play.start_run(game)
        play.hold_keys(game, ["s", "d"], 0.5)
        for name in ("score.txt", "highscores.txt"):
            play.check(not os.path.exists(game.path(name)), f"{name} was written before the run ended")
        play.close_cleanly(game)

        score = play.read_numbers(game, "score.txt")
        highscores = play.read_numbers(game, "highscores.txt")
        play.check(len(score) == 1, f"score.txt holds {score}, expected one number")
        # In a fresh folder a single save leaves exactly the run's points; a second save would add them again.
        play.check(highscores == score, f"highscores.txt holds {highscores}, expected the run's points {score} once")
        exits = [event for event in game.trace_events("runtime.json") if event.get("name") == "fyr_gd::MainState::exit"]
        play.check(len(exits) == 1, f"the run was left {len(exits)} times (fyr_gd::MainState::exit in runtime.json)")
        problem = play.trace_files_problem(game)
        play.check(problem is None, problem)


if __name__ == "__main__":
    sys.exit(play.run_test("test_play_close_during_run", run))
