"""F5 reloads the map during a run: the real game started with --map and --record shows the map's floor; the
test paints the floor another colour in the file and holds F5 until the window shows it, the reload having
saved no score. Then it breaks the file and holds F5 until the reason shows over the level, which stays; the
error output names the file, and the message goes again after its five seconds. The run's points go into the
level's own table, not the shipped level's; the recording holds the run on the reloaded level (its map's hash)
and replays on it."""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402

# Text over the floor: far more light pixels than the few the level itself shows there.
MESSAGE_PIXELS = 150
SCORE_FILES = {"score.txt", "highscores.txt", "highscores-moor.txt"}


def fnv1a64(data):
    value = 0xcbf29ce484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return value


def message_problem(shown):
    """A screen check: the floor stays teal and the message box does (shown) or does not show text."""
    def problem(shot):
        floor = maps.floor_share(shot, maps.TEAL)
        if floor < 0.5:
            return f"the level went: only {floor:.0%} of the play area shows the teal floor"
        text = maps.text_pixels(shot)
        if shown and text < MESSAGE_PIXELS:
            return f"no message over the level: {text} light pixels in {maps.MESSAGE_BOX}"
        if not shown and text >= MESSAGE_PIXELS:
            return f"a message is still shown: {text} light pixels in {maps.MESSAGE_BOX}"
        return None
    return problem


def run():
    with maps.game_tree("quagmoor-reload-") as root:
        game_folder = os.path.join(root, "bin")
        level = maps.write_level(os.path.join(root, "levels"), "moor.tmj", maps.RED)
        with e2e.GameSession(game_folder=game_folder, args=[f"--map={level}", "--record", "run.rec"]) as game:
            maps.start_run(game, game.path("red.png"), maps.RED)

            maps.write_level(os.path.dirname(level), "moor.tmj", maps.TEAL)
            play.press_until_screen(game, "F5", game.path("teal.png"), maps.floor_problem(maps.TEAL))
            saved = sorted(SCORE_FILES & set(os.listdir(game_folder)))
            play.check(not saved, f"the reload saved the unfinished run's score: {saved}")

            with open(level, "w", encoding="utf-8") as f:
                f.write('{"width": 30, "height": ')
            play.press_until_screen(game, "F5", game.path("message.png"), message_problem(True))
            # The game names the file as it took it (under Wine with a drive letter, and lines end in CR LF).
            named = re.compile(r'Error loading "[^"\n]*/levels/moor\.tmj"\r?\n(.*?)\r?\n')
            match = e2e.wait_until(lambda: named.search(game.output()), 30, "the error output to name the broken map")
            reason = match.group(1)
            play.check(reason.strip(), "no reason follows the error line")
            print(f"the reload of the broken map said: {reason}")
            play.wait_for_screen(game, game.path("after.png"), message_problem(False))

            play.check(game.output().count("Error loading") == 1, "the broken map was reported once")

            play.close_cleanly(game)
            scores = play.read_numbers(game, "score.txt")
            play.check(len(scores) == 1, f"closing the new run saved its points: score.txt holds {scores}")
            table = play.read_numbers(game, "highscores-moor.txt")
            play.check(table == scores, f"the level's own table holds {table}, the run saved {scores}")
            play.check(not os.path.exists(game.path("highscores.txt")), "the run ranked in the shipped level's table")

            # The recording is the run on the reloaded level, which it replays on.
            teal = maps.write_level(os.path.dirname(level), "moor.tmj", maps.TEAL)
            with open(teal, "rb") as f:
                teal_hash = fnv1a64(f.read())
            with open(game.path("run.rec"), encoding="utf-8") as f:
                header = f.read().split("\n")[:3]
            play.check(header[2] == f"map fnv1a64:{teal_hash:016x} moor.tmj",
                       f"the recording names another map than the reloaded one: {header}")
            status, out, err = e2e.run_without_display(["--replay", "run.rec", "--headless", f"--map={teal}"],
                                                       game_folder, {"DISPLAY": game.xvfb.name})
            play.check(status == 0, f"the recording of the reloaded run does not replay: status {status}\n{err}")
            outcome = json.loads(out)
            play.check(outcome["end"] == "recording ended" and outcome["frames"] > 0,
                       f"the replay of the reloaded run ended {outcome}")
            print(f"the reloaded run replays: {out.strip()}")


if __name__ == "__main__":
    sys.exit(play.run_test("test_reload_map", run))
