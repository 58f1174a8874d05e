"""The game window at sizes other than 800 x 600: resized as a window manager would, or full screen.

Shared by tests/e2e/test_window_*.py:

    with window.session() as game:
        play.start_run(game)
        window.resize(game, 1800, 900)
        window.wait_for_letterboxed(game, "wide.png", (300, 0, 1200, 900), window.run_problem)

At every window size the game shows the picture of its 800 x 600 window, scaled uniformly and centred, with
black bars around it. A check reads that picture back at 800 x 600 (nearest pixel), so the screen checks of
quagmoor_play apply to it unchanged, and measures the HUD in window pixels to see that it keeps its shape.
"""

import os

from PIL import Image, ImageChops

import quagmoor_e2e as e2e
import quagmoor_play as play

# Room for a window twice the game's size and more; also the size a full-screen window takes.
SCREEN = (2000, 1500)
BLUE = (0, 0, 255)


def session(**kwargs):
    """A GameSession on a SCREEN-sized X screen."""
    return e2e.GameSession(screen_size=SCREEN, **kwargs)


# -- the window ----------------------------------------------------------------------------------------------
def geometry(game, window=None):
    """(left, top, width, height) of the window on the screen."""
    window = window or game.window
    size = window.get_geometry()
    origin = window.translate_coords(game.display.screen().root, 0, 0)
    return -origin.x, -origin.y, size.width, size.height


def resize(game, width, height):
    """Moves the window to the screen's top-left corner and resizes it, as a window manager does when the
    player drags its border; waits until the X server has done it (the game then gets a Resized event)."""
    game._require_window()
    window_id = str(game.window.id)
    game._xdotool("windowmove", window_id, "0", "0")
    game._xdotool("windowsize", window_id, str(width), str(height))
    wait_for_geometry(game, (0, 0, width, height), e2e.STARTUP_TIMEOUT)


def wait_for_geometry(game, where, timeout, what="the window"):
    """Waits for the window to stand at where (left, top, width, height); fails naming where it stands."""
    last = [None]

    def there():
        last[0] = geometry(game)
        return last[0] == where
    try:
        e2e.wait_until(there, timeout, f"{what} at {where}")
    except e2e.E2EError:
        raise AssertionError(f"{what} is {last[0][2]} x {last[0][3]} at {last[0][:2]}, expected "
                             f"{where[2]} x {where[3]} at {where[:2]}") from None


def wait_for_new_window(game, old_window, size):
    """Waits for the game's window to be replaced by one of size (width, height), as switching to or from
    full screen does, and makes it the session's window; returns its geometry."""
    def replaced():
        game.check_running()
        game.window = None
        try:
            game.wait_for_window(play.TITLE_PATTERN, timeout=1.0)
        except e2e.E2EError:
            return None
        try:
            where = geometry(game)
        except Exception:
            # The window found was the old one, destroyed meanwhile.
            return None
        return where if game.window.id != old_window.id and where[2:] == size else None
    return e2e.wait_until(replaced, e2e.STARTUP_TIMEOUT, f"a new {size[0]} x {size[1]} game window")


# -- the letterboxed picture ---------------------------------------------------------------------------------
class Letterboxed:
    """A screenshot of the whole window and the game's picture in it, read back at 800 x 600."""

    def __init__(self, path, viewport):
        self.viewport = viewport
        self.window = play.Shot(path)
        left, top, width, height = viewport
        self.scale = width / play.WIDTH
        picture_path = os.path.splitext(path)[0] + "-picture.png"
        self.window.image.crop((left, top, left + width, top + height)).resize(
            (play.WIDTH, play.HEIGHT), Image.NEAREST).save(picture_path)
        self.picture = play.Shot(picture_path)


def wait_for_letterboxed(game, name, viewport, problem, timeout=play.SCREEN_TIMEOUT):
    """Takes screenshots into the game folder's name until the window shows black bars around viewport
    (left, top, width, height) and problem(letterboxed) returns None; returns the Letterboxed shot."""
    path = game.path(name)
    last = ["no screenshot taken"]

    def shown():
        game.check_running()
        game.screenshot(path)
        shot = Letterboxed(path, viewport)
        last[0] = bars_problem(shot) or problem(shot)
        return shot if last[0] is None else None
    try:
        return e2e.wait_until(shown, timeout, f"the letterboxed screen in {name}")
    except e2e.E2EError as error:
        raise e2e.E2EError(f"{error}: {last[0]}")


def bars_problem(shot):
    """None when everything outside the viewport is black and the picture reaches each edge of it."""
    image = shot.window
    left, top, width, height = shot.viewport
    right, bottom = left + width, top + height
    if image.width < right or image.height < bottom:
        return f"the window is {image.width} x {image.height}, too small for the picture at {shot.viewport}"
    bars = [box for box in ((0, 0, left, image.height), (right, 0, image.width, image.height),
                            (left, 0, right, top), (left, bottom, right, image.height))
            if box[0] < box[2] and box[1] < box[3]]
    for box in bars:
        black = image.share_of_colour(box, play.BLACK)
        if black < 1.0:
            return f"the bar {box} outside the picture at {shot.viewport} is only {black:.1%} black"
    edges = {"left": (left, top, left + 2, bottom), "right": (right - 2, top, right, bottom),
             "top": (left, top, right, top + 2), "bottom": (left, bottom - 2, right, bottom)}
    for side, box in edges.items():
        black = image.share_of_colour(box, play.BLACK, 4)
        if black > 0.9:
            return f"the picture does not reach the {side} edge of {shot.viewport}: {black:.0%} of {box} is black"
    return None


# -- what the picture shows ----------------------------------------------------------------------------------
def title_problem(shot):
    return play.title_screen_problem(shot.picture)


def end_problem(shot):
    return play.end_screen_problem(shot.picture)


def channel_difference(a, b):
    """A greyscale image: per pixel the largest difference of any channel between RGB images a and b."""
    red, green, blue = ImageChops.difference(a, b).split()
    return ImageChops.lighter(ImageChops.lighter(red, green), blue)


def colour_extent(image, box, colour):
    """(left, top, right, bottom) bounding the pixels of exactly colour in box, or None."""
    region = image.image.crop(box)
    exact = channel_difference(region, Image.new("RGB", region.size, colour)).point(lambda v: 255 if v == 0 else 0)
    found = exact.getbbox()
    if found is None:
        return None
    return found[0] + box[0], found[1] + box[1], found[2] + box[0], found[3] + box[1]


def hud_shape_problem(shot):
    """None when the HUD keeps its shape at the picture's scale s: the dash ring (outer radius 45, centred
    50 from the picture's right and bottom edges) is as wide as high, 90 s across, and the health bar is
    20 s high, 5 s from the picture's left and bottom edges. All in window pixels, one pixel of rounding."""
    left, top, width, height = shot.viewport
    s = shot.scale
    right, bottom = left + width, top + height
    corner = (right - int(100 * s), bottom - int(100 * s), right, bottom)
    ring = colour_extent(shot.window, corner, BLUE)
    if ring is None:
        return f"no blue dash ring in the picture's bottom-right corner {corner}"
    ring_width, ring_height = ring[2] - ring[0], ring[3] - ring[1]
    if abs(ring_width - ring_height) > 2 or abs(ring_width - 90 * s) > 3:
        return (f"the dash ring is {ring_width} x {ring_height} window pixels, expected a circle "
                f"{90 * s:.1f} across")
    bar_box = (left, bottom - int(40 * s), left + width // 2, bottom)
    bar = colour_extent(shot.window, bar_box, play.GREEN)
    if bar is None:
        return f"no green health bar in the picture's bottom-left part {bar_box}"
    bar_height = bar[3] - bar[1]
    expected = {"height": 20 * s, "left": left + 5 * s, "bottom": bottom - 5 * s}
    measured = {"height": bar_height, "left": bar[0], "bottom": bar[3]}
    for what, value in expected.items():
        if abs(measured[what] - value) > 1.5:
            return f"the health bar's {what} is {measured[what]} window pixels, expected {value:.1f}"
    return None


def run_problem(shot):
    """None when the picture shows a run (the level and the points counter) and the HUD keeps its shape. The
    health bar's width is left alone: knights may have hit the player by now."""
    problem = play.level_problem(shot.picture) or hud_shape_problem(shot)
    if problem:
        return problem
    points = shot.picture.count_colour(play.POINTS_BOX, play.WHITE, 30)
    return None if points >= 20 else f"no points counter at the top ({points} white pixels)"


# The title menu's lines, in picture pixels: text, like the prompt below them.
MENU_BOX = (100, 200, 700, 410)


def upscale_problem(reference, scale, share=0.95, picture_share=0.999):
    """A check that the picture is reference (a Shot of the 800 x 600 window) enlarged exactly scale times,
    each pixel a scale x scale square: at least share of all pixels, and picture_share above the prompt's
    line beside the menu (where nothing but the unsmoothed picture is drawn), within 8 per channel. Text is
    drawn from smoothed glyphs at the larger size, so its edges may differ: the title's five menu lines and
    its prompt alone make about 3 % of the pixels differ."""
    expected = reference.image.resize((play.WIDTH * scale, play.HEIGHT * scale), Image.NEAREST)

    def problem(shot):
        if shot.scale != scale:
            return f"the picture is scaled by {shot.scale}, expected {scale}"
        left, top, width, height = shot.viewport
        shown = shot.window.image.crop((left, top, left + width, top + height))
        differs = channel_difference(shown, expected).point(lambda v: 255 if v > 8 else 0)
        total = 1.0 - differs.histogram()[255] / (width * height)
        upper = differs.crop((0, 0, width, 500 * scale))
        menu = tuple(edge * scale for edge in MENU_BOX)
        upper.paste(0, menu)
        compared = width * 500 * scale - (menu[2] - menu[0]) * (menu[3] - menu[1])
        above_prompt = 1.0 - upper.histogram()[255] / compared
        if total < share or above_prompt < picture_share:
            return (f"not an exact {scale}x enlargement of the 800 x 600 picture: {total:.2%} of the pixels "
                    f"match, {above_prompt:.3%} above the prompt")
        return None
    return problem


def counter_pixels(shot):
    """The positions of the white points counter's pixels, read from the picture."""
    left, top, right, bottom = play.POINTS_BOX
    near = play.close_to(play.WHITE, 30)
    return {(x, y) for y in range(top, bottom) for x in range(left, right) if near(shot.picture.pixels[x, y])}


def content_shift(before, after, box=(250, 150, 550, 350), most=240):
    """How many picture pixels the level moved to the right on the screen between two Letterboxed shots
    (negative: to the left), found as the horizontal shift that matches box best. The camera follows the
    player, so a player walking left moves the level to the right."""
    def band(shot, dx):
        left, top, right, bottom = box
        return shot.picture.image.crop((left + dx, top, right + dx, bottom))
    reference = band(before, 0)

    def mismatch(dx):
        return sum(channel_difference(reference, band(after, dx)).histogram()[9:])
    return min(range(-most, most + 1), key=mismatch)
