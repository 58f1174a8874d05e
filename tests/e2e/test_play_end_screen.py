"""Escape ends the run: the end screen shows the score, both score files hold the run's points, and R
returns to the title screen."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_play as play  # noqa: E402


def run():
    with play.standing_knights_session() as game:
        play.start_run(game)
        play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
        score = play.read_numbers(game, "score.txt")
        highscores = play.read_numbers(game, "highscores.txt")
        play.check(len(score) == 1, f"score.txt holds {score}, expected one number")
        play.check(highscores == score, f"a first run in a fresh folder: highscores.txt holds {highscores}, "
                                        f"score.txt {score}; both should hold the run's points once")

        play.press_until_screen(game, "r", game.path("title-again.png"), play.title_screen_problem)
        play.close_cleanly(game)
        play.check(play.read_numbers(game, "highscores.txt") == score,
                   "closing the window on the title screen changed highscores.txt")
        problem = play.trace_files_problem(game)
        play.check(problem is None, problem)


if __name__ == "__main__":
    sys.exit(play.run_test("test_play_end_screen", run))
