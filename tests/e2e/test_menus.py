"""The title menu and the Levels screen as a player meets them: the keys and the pointer move the selection
and choose. Levels lists the shipped level and the levels dropped into the player's levels folder, a broken
one greyed out with its reason; the level chosen plays and its score goes to its own table. Escape goes
back, and Quit ends the game."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402
from quagmoor_play import check  # noqa: E402

# The selected entry's colour, and the colour of a level's problem under the list.
HIGHLIGHT = (255, 214, 102)
PROBLEM = (255, 160, 150)
# The title menu's lines (Play, Levels, Options, Controls, Quit) and the Levels screen's (one per level), by
# their middles.
TITLE_LINES = [215, 260, 305, 350, 395]
PLAY, LEVELS, OPTIONS, CONTROLS, QUIT = range(5)
LEVEL_LINES = [140, 178, 216]
DETAIL_BOX = (20, 462, 780, 490)


def highlighted_line(shot, lines, left=100, right=700):
    """The index of the line drawn in the highlight colour between x = left and right, or None."""
    counts = [shot.count_colour((left, y - 15, right, y + 15), HIGHLIGHT, tolerance=30) for y in lines]
    best = max(range(len(lines)), key=lambda i: counts[i])
    return best if counts[best] > 40 else None


def title_with(selected):
    def problem(shot):
        title = play.title_screen_problem(shot)
        if title:
            return title
        line = highlighted_line(shot, TITLE_LINES)
        return None if line == selected else f"the title menu highlights line {line}, expected {selected}"
    return problem


def levels_with(selected, problem_shown=False):
    def problem(shot):
        dark = shot.share_of_colour((0, 250, 800, 450), (20, 16, 32), tolerance=40)
        if dark < 0.6:
            return f"only {dark:.0%} of the Levels screen's middle is dark"
        line = highlighted_line(shot, LEVEL_LINES)
        if line != selected:
            return f"the Levels screen highlights line {line}, expected {selected}"
        reason = shot.count_colour(DETAIL_BOX, PROBLEM, tolerance=30)
        if problem_shown != (reason > 30):
            return f"{reason} pixels of a level's problem under the list, expected {'some' if problem_shown else 'none'}"
        return None
    return problem


def run():
    with tempfile.TemporaryDirectory(prefix="quagmoor-menus-") as data:
        with e2e.GameSession(env={"XDG_DATA_HOME": data}) as game:
            game.wait_for_window(play.TITLE_PATTERN)
            # Dropped in while the game runs, as a player does: the screen reads the folder when it opens.
            levels = play.levels_folder(game, data)
            check(os.path.isdir(levels), f"the game made no levels folder at {levels!r}")
            maps.write_level(levels, "teal fen.tmj", maps.TEAL)
            with open(os.path.join(levels, "broken.tmj"), "w", encoding="utf-8") as f:
                f.write('{"width": 30, "height": ')
            shot = lambda name, problem: play.wait_for_screen(game, game.path(name), problem)  # noqa: E731
            # A pointer resting over an entry when the window appears (it comes over it without a move of
            # the player's) leaves Play selected. Under Wine a pointer put there after the window appeared
            # comes with a second report, a move, so it is tested on Linux only.
            if game.wine is None:
                game.move_pointer(400, TITLE_LINES[1])
            shot("title.png", title_with(0))
            game.press_key("Down")
            shot("title-levels.png", title_with(1))
            game.press_key("Return")
            shot("levels.png", levels_with(0))
            # The broken level is listed (after the shipped one, in name order) with its reason.
            game.press_key("s")
            shot("levels-broken.png", levels_with(1, problem_shown=True))
            game.press_key("Return")
            shot("levels-broken-chosen.png", levels_with(1, problem_shown=True))
            game.press_key("Down")
            shot("levels-teal.png", levels_with(2))
            game.press_key("Return")
            run_shot = shot("run.png", maps.floor_problem(maps.TEAL))
            print(f"the chosen level plays: its floor covers {maps.floor_share(run_shot, maps.TEAL):.0%} of the run")
            play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
            own_table = os.path.join(game.folder, "highscores-teal fen.txt")
            e2e.wait_until(lambda: os.path.exists(own_table), 10, "the level's own table")
            check(not os.path.exists(os.path.join(game.folder, "highscores.txt")),
                  "the run on the chosen level went into the shipped level's table")

            # Back on the title, the pointer: a click on Levels, Escape back, a click on Quit.
            play.press_until_screen(game, "r", game.path("title-again.png"), title_with(0))
            game.move_pointer(400, TITLE_LINES[QUIT] + 5)
            shot("title-pointer.png", title_with(QUIT))
            game.click(400, TITLE_LINES[1])
            shot("levels-clicked.png", levels_with(2))
            play.press_until_screen(game, "Escape", game.path("title-back.png"), title_with(0))
            game.click(400, TITLE_LINES[QUIT])
            status = game.wait_for_exit()
            check(status == 0, f"Quit ended the game with {e2e.describe_status(status)}")
            print("menus: keys, pointer, levels folder, greyed level, own table and Quit all work")


if __name__ == "__main__":
    sys.exit(play.run_test("test_menus", run))
