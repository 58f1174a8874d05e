"""The level a designer makes in Tiled with Tiled's defaults (tests/maps/designer: a TMX map, its tileset in a
.tsx file, knights from an object template, animated water, tile objects, an image layer), copied where a
designer keeps it and played to its end: four knights walk at the player, who stands still, until the run
ends.

    folder = quagmoor_designer.copy_level(os.path.join(typed_in, "levels"))
    quagmoor_designer.play_to_the_end(game, shots)
"""

import os
import shutil

import quagmoor_e2e as e2e
import quagmoor_play as play

SOURCE = os.path.join(e2e.source_dir(), "tests", "maps", "designer")
# What the designer saves: the map, the tileset, the templates and the pictures (Tiled's own export and
# pictures stay behind).
FILES = ("level.tmx", "tilesets/moor.tsx", "templates/knight.tx", "templates/rock.tx", "art/moor.png",
         "art/banner.png")
# The grass tile's plain colour (tests/maps/designer/make-map.py).
GRASS = (70, 140, 60)
END_TIMEOUT = 90.0


def copy_level(folder):
    """Copies the level into folder/designer; returns the map's path relative to folder."""
    for name in FILES:
        target = os.path.join(folder, "designer", name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(SOURCE, name), target)
    return os.path.join("designer", "level.tmx")


def run_problem(shot):
    """None once a run shows the designer's grass over much of the window, with the HUD."""
    share = shot.share_of_colour(play.PLAY_AREA, GRASS, 4)
    if share < 0.3:
        return f"only {share:.0%} of the play area shows the level's grass {GRASS}"
    return play.hud_problem(shot)


def play_to_the_end(game, shots):
    """Starts a run of the level, checks it shows, and waits with no key held until the knights have ended
    it and the end screen shows."""
    game.wait_for_window(play.TITLE_PATTERN)
    play.wait_for_screen(game, os.path.join(shots, "title.png"), play.title_screen_problem)
    run = play.press_until_screen(game, "space", os.path.join(shots, "designer-run.png"), run_problem)
    print(f"the run shows the level's grass over {run.share_of_colour(play.PLAY_AREA, GRASS, 4):.0%} of the play area")
    play.wait_for_screen(game, os.path.join(shots, "designer-end.png"), play.end_screen_problem, END_TIMEOUT)
    print("the knights from the template caught the player and ended the run")
