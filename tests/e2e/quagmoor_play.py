"""What a player of Quagmoor sees and hears, read from screenshots and from a recording of the game's sound.

Shared by the tests of the whole game (tests/e2e/test_play_*.py) and the headless demo (scripts/demo.py):

    recorder = SoundRecorder(folder)
    with quagmoor_e2e.GameSession(env=recorder.env()) as game:
        wait_for_screen(game, game.path("title.png"), title_screen_problem)
        audible, levels = recorder.audible_since(recorder.mark(), seconds=2.0)
        check(audible, f"silence: {levels}")

The screen checks know the game's layout (window 800 x 600, pictures centred on the view, the HUD along the
edges) and compare against the pictures in assets/, so they hold for whatever the pictures show.
"""

import contextlib
import functools
import glob
import json
import math
import os
import struct
import sys
import tempfile
import time

from PIL import Image

import quagmoor_e2e as e2e

TITLE_PATTERN = r"Quagmoor \| FPS: \d+"
WIDTH, HEIGHT = 800, 600
SCREEN_TIMEOUT = 60.0
GREEN = (0, 255, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def asset(*parts):
    return os.path.join(e2e.source_dir(), "assets", *parts)


# -- screenshots -------------------------------------------------------------------------------------------
class Shot:
    """A screenshot of the game window: pixel access and colour counts over boxes (left, top, right, bottom)."""

    def __init__(self, path):
        self.path = path
        self.image = Image.open(path).convert("RGB")
        self.pixels = self.image.load()
        self.width, self.height = self.image.size
        data, stride = self.image.tobytes(), 3 * self.width
        self.rows = [data[y * stride:(y + 1) * stride] for y in range(self.height)]

    def colour_counts(self, box):
        """{colour: number of pixels} in box."""
        return {colour: n for n, colour in self.image.crop(box).getcolors(maxcolors=WIDTH * HEIGHT)}

    def count_colour(self, box, colour, tolerance=0):
        near = close_to(colour, tolerance)
        return sum(n for c, n in self.colour_counts(box).items() if near(c))

    def share_of_colour(self, box, colour, tolerance=0):
        left, top, right, bottom = box
        return self.count_colour(box, colour, tolerance) / ((right - left) * (bottom - top))


def close_to(colour, tolerance=8):
    return lambda p: all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def take(game, path):
    width, height = game.screenshot(path)
    if (width, height) != (WIDTH, HEIGHT):
        raise e2e.E2EError(f"the window is {width} x {height}, expected {WIDTH} x {HEIGHT}")
    return Shot(path)


def wait_for_screen(game, path, problem, timeout=SCREEN_TIMEOUT):
    """Takes screenshots into path until problem(shot) returns None (the screen is as expected); returns the shot.
    On time-out the last problem found is the error."""
    last = ["no screenshot taken"]

    def shown():
        game.check_running()
        shot = take(game, path)
        last[0] = problem(shot)
        return shot if last[0] is None else None
    try:
        return e2e.wait_until(shown, timeout, f"the screen in {os.path.basename(path)}")
    except e2e.E2EError as error:
        raise e2e.E2EError(f"{error}: {last[0]}")


class CentredPicture:
    """A picture file as the game shows it: centred on the window, scaled by (sx, sy), nearest texel."""

    def __init__(self, path, sx=1.0, sy=1.0):
        self.image = Image.open(path).convert("RGB")
        self.pixels = self.image.load()
        self.sx, self.sy = sx, sy

    def at(self, x, y):
        """The picture's colour at window pixel (x, y), or None outside the picture."""
        w, h = self.image.size
        u = math.floor((x + 0.5 - WIDTH / 2) / self.sx + w / 2)
        v = math.floor((y + 0.5 - HEIGHT / 2) / self.sy + h / 2)
        return self.pixels[u, v] if 0 <= u < w and 0 <= v < h else None

    def match(self, shot, box, step=5, tolerance=40):
        """Share of sampled pixels in box where the screenshot shows the picture's colour."""
        left, top, right, bottom = box
        hits = total = 0
        for y in range(top, bottom, step):
            for x in range(left, right, step):
                expected = self.at(x, y)
                if expected is None:
                    continue
                total += 1
                hits += all(abs(a - b) <= tolerance for a, b in zip(shot.pixels[x, y], expected))
        return hits / total if total else 0.0

    def text_pixels(self, shot, box, colour):
        """Pixels in box that show colour where the picture itself does not: drawn text."""
        near = close_to(colour, 24)
        left, top, right, bottom = box
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if near(shot.pixels[x, y]) and not near(self.at(x, y) or (128, 128, 128)))


@functools.lru_cache(maxsize=None)
def title_picture():
    return CentredPicture(asset("Screens", "Test.jpg"))


@functools.lru_cache(maxsize=None)
def end_picture():
    # The end screen stretches its picture by 1.7 across and 1.5 down.
    return CentredPicture(asset("Screens", "EndScreen.jpg"), 1.7, 1.5)


def picture_screen_problem(shot, picture, picture_box, text_box, text_colour, what):
    """None when most of picture_box shows the picture and text of text_colour is drawn over it in text_box."""
    share = picture.match(shot, picture_box)
    if share < 0.7:
        return f"only {share:.0%} of the window shows the {what} picture"
    text = picture.text_pixels(shot, text_box, text_colour)
    if text < 100:
        return f"the {what} text is missing: {text} text pixels in {text_box}"
    return None


def title_screen_problem(shot):
    """None when the title screen shows its picture and the white prompt "Press space to start"."""
    # The prompt's middle lies 250 pixels below the centre.
    return picture_screen_problem(shot, title_picture(), (0, 0, WIDTH, 500), (100, 520, 700, 585), WHITE, "title")


def end_screen_problem(shot):
    """None when the end screen shows its picture and the black score line under the black title."""
    return picture_screen_problem(shot, end_picture(), (0, 0, WIDTH, HEIGHT), (100, 60, 700, 140), BLACK, "end")


HEALTH_BAR_BOX = (10, 578, 250, 593)  # full health is 395 pixels wide; a hit or two leaves this part green
POINTS_BOX = (360, 0, 480, 45)
PLAY_AREA = (0, 45, WIDTH, 540)


def hud_problem(shot):
    green = shot.share_of_colour(HEALTH_BAR_BOX, GREEN)
    if green < 0.95:
        return f"no green health bar at the bottom left ({green:.0%} of it green)"
    points = shot.count_colour(POINTS_BOX, WHITE, 30)
    if points < 20:
        return f"no points counter at the top ({points} white pixels)"
    return None


def level_problem(shot):
    colours = len(shot.colour_counts(PLAY_AREA))
    if colours < 30:
        return f"the level is not drawn: {colours} colours in the play area"
    black = shot.share_of_colour(PLAY_AREA, BLACK, 4)
    if black > 0.5:
        return f"the play area is {black:.0%} black"
    return None


# A paused run keeps its picture under a translucent black shade (alpha 150 of 255), with white text in the
# middle: "Paused" and the hint how to go on.
DIMMED_GREEN = (0, 105, 0)
PAUSE_TEXT_BOX = (200, 220, 600, 370)


def paused_problem(shot):
    """None when a paused run is on screen: the HUD dimmed and the pause text in the middle."""
    dimmed = shot.share_of_colour(HEALTH_BAR_BOX, DIMMED_GREEN, 12)
    if dimmed < 0.95:
        return f"the health bar is not dimmed ({dimmed:.0%} of it dark green)"
    text = shot.count_colour(PAUSE_TEXT_BOX, WHITE, 30)
    if text < 100:
        return f"no pause text in the middle ({text} white pixels)"
    return level_problem(shot)


def run_screen_problem(shot):
    """None when a run's level and HUD are on screen (the player may be hidden behind an enemy or a shape)."""
    return level_problem(shot) or hud_problem(shot)


def gameplay_problem(shot):
    """None when a run is on screen: the level, the player and the HUD."""
    problem = run_screen_problem(shot)
    if problem:
        return problem
    if find_player(shot) is None:
        return "the player is not drawn near the middle of the window"
    return None


def debug_green_pixels(shot):
    """Pure green pixels in the play area: the outlines and axes the physics debug view draws."""
    return shot.count_colour(PLAY_AREA, GREEN)


DEBUG_SHAPES_PIXELS = 200  # the player's box alone has a 128-pixel green outline


def debug_view_problem(baseline, shown):
    """A screen check: the physics shapes are shown (or hidden), judged by green pixels above a baseline
    counted on a screenshot of the same run without them."""
    def problem(shot):
        extra = debug_green_pixels(shot) - baseline
        if shown and extra < DEBUG_SHAPES_PIXELS:
            return f"only {extra} more green pixels than without the physics shapes"
        if not shown and extra >= DEBUG_SHAPES_PIXELS // 2:
            return f"{extra} more green pixels than without the physics shapes: they are still drawn"
        # The shapes are drawn over the HUD, so a wall's tinted box may cover the counter or the health bar
        # while they are shown; the HUD is checked on the screens without them.
        return level_problem(shot) if shown else run_screen_problem(shot)
    return problem


# -- the player on screen ----------------------------------------------------------------------------------
class SpriteSheet:
    """The frames of a sheet of columns x rows, each as its opaque pixels [(dx, dy, (r, g, b))]."""

    def __init__(self, path, columns, rows):
        image = Image.open(path).convert("RGBA")
        fw, fh = image.size[0] // columns, image.size[1] // rows
        self.frames = []
        for row in range(rows):
            for column in range(columns):
                frame = image.crop((column * fw, row * fh, (column + 1) * fw, (row + 1) * fh))
                px = frame.load()
                opaque = [(x, y, px[x, y][:3]) for y in range(fh) for x in range(fw)
                          if px[x, y][3] == 255 and px[x, y][:3] != BLACK]
                if opaque:
                    self.frames.append(opaque)

    def find(self, shot, box, tolerance=6, share=0.9):
        """Top-left corner of a frame drawn 1:1 inside box, or None. One pixel of each frame is searched for
        exactly in the screenshot's rows; each place found is then compared over the whole frame."""
        left, top, right, bottom = box
        for opaque in self.frames:
            ax, ay, anchor = opaque[len(opaque) // 2]
            needle = bytes(anchor)
            for y in range(max(top + ay, 0), min(bottom + ay, shot.height)):
                row = shot.rows[y]
                start = 3 * max(left + ax, 0)
                end = 3 * min(right + ax, shot.width)
                pos = row.find(needle, start, end)
                while pos != -1:
                    if pos % 3 == 0:
                        x0, y0 = pos // 3 - ax, y - ay
                        if self._matches(shot, opaque, x0, y0, tolerance, share):
                            return x0, y0
                    pos = row.find(needle, pos + 1, end)
        return None

    @staticmethod
    def _matches(shot, opaque, x0, y0, tolerance, share):
        hits = 0
        for dx, dy, colour in opaque:
            x, y = x0 + dx, y0 + dy
            if 0 <= x < shot.width and 0 <= y < shot.height:
                p = shot.pixels[x, y]
                hits += all(abs(a - b) <= tolerance for a, b in zip(p, colour))
        return hits >= share * len(opaque)


def find_player(shot, box=(150, 80, 650, 460)):
    """Where the player's frame is drawn (its top-left corner), or None. The camera keeps the player near
    the middle of the window, so only that part is searched."""
    return player_sheet().find(shot, box)


@functools.lru_cache(maxsize=None)
def player_sheet():
    # The map gives the player the wanderer sheet of 4 x 4 frames.
    return SpriteSheet(asset("Sprites", "wanderer.png"), 4, 4)


def changed_share(a, b, box, step=4, tolerance=24):
    """Share of sampled pixels in box that differ between two screenshots."""
    left, top, right, bottom = box
    total = changed = 0
    for y in range(top, bottom, step):
        for x in range(left, right, step):
            total += 1
            changed += any(abs(p - q) > tolerance for p, q in zip(a.pixels[x, y], b.pixels[x, y]))
    return changed / total


# -- keys --------------------------------------------------------------------------------------------------
def hold_keys(game, keys, seconds):
    """Holds keys together (pressed in order, released in reverse), as a player does, for seconds but at least
    several frames of the game as fast as it runs now."""
    for key in keys:
        game.key_down(key)
    try:
        time.sleep(max(seconds, game.hold_seconds()))
    finally:
        for key in reversed(keys):
            game.key_up(key)


def press_until_screen(game, key, path, problem, timeout=SCREEN_TIMEOUT):
    """Holds key until the screen is as problem(shot) expects (see wait_for_screen); returns the shot."""
    game.key_down(key)
    try:
        return wait_for_screen(game, path, problem, timeout)
    finally:
        game.key_up(key)


# -- score files -------------------------------------------------------------------------------------------
def read_numbers(game, name):
    """The integers of a score file the game wrote, in file order."""
    try:
        with open(game.path(name), "r", encoding="ascii") as f:
            text = f.read()
    except FileNotFoundError:
        raise e2e.E2EError(f"the game did not write {name}")
    try:
        return [int(token) for token in text.split()]
    except ValueError:
        raise e2e.E2EError(f"{name} holds more than numbers: {text!r}")


# -- sound -------------------------------------------------------------------------------------------------
class SoundRecorder:
    """Records what the game plays with OpenAL Soft's wave writer into <folder>/sound.wav.

    The writer mixes in real time from the moment the game opens its audio device, so the file's length
    tells the playing time: mark() notes it, audible_since(mark, ...) checks what came after.
    """

    # Music is audible when most tenth-second stretches are louder than this (about -54 dBFS); silence is 0.
    AUDIBLE_RMS = 0.002

    def __init__(self, folder):
        self.wav_path = os.path.join(folder, "sound.wav")
        self.conf_path = os.path.join(folder, "alsoft.conf")
        with open(self.conf_path, "w", encoding="utf-8") as f:
            f.write(f"[general]\ndrivers = wave\n[wave]\nfile = {self.wav_path}\n")

    def env(self):
        return {"ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": self.conf_path}

    def wait_started(self, timeout=SCREEN_TIMEOUT):
        e2e.wait_until(lambda: os.path.exists(self.wav_path) and self._format() is not None, timeout,
                       "the game to open its sound device (the wave file's header)")

    def mark(self):
        """The recording's length in frames so far."""
        fmt = self._format()
        return 0 if fmt is None else max(0, (os.path.getsize(self.wav_path) - fmt["data"]) // fmt["frame"])

    def seconds_since(self, mark):
        fmt = self._format()
        return 0.0 if fmt is None else (self.mark() - mark) / fmt["rate"]

    def wait_recorded(self, mark, seconds, timeout=SCREEN_TIMEOUT):
        e2e.wait_until(lambda: self.seconds_since(mark) >= seconds, timeout,
                       f"{seconds:.1f} s of sound to be recorded")

    def loudness(self, start, end, window=0.1):
        """RMS loudness (0 to 1) of each window-second stretch between two marks."""
        fmt = self._format()
        with open(self.wav_path, "rb") as f:
            f.seek(fmt["data"] + start * fmt["frame"])
            data = f.read((end - start) * fmt["frame"])
        samples = decode_samples(data, fmt)
        per_window = max(1, int(fmt["rate"] * window)) * fmt["channels"]
        return [math.sqrt(sum(s * s for s in samples[i:i + per_window]) / per_window)
                for i in range(0, len(samples) - per_window + 1, per_window)]

    def audible_since(self, mark, seconds, share=0.8):
        """Waits for seconds of sound after mark; returns (audible, loudness list): audible when at least share
        of its tenth-second stretches are louder than AUDIBLE_RMS, as music is and silence is not."""
        self.wait_recorded(mark, seconds)
        fmt = self._format()
        levels = self.loudness(mark, mark + int(seconds * fmt["rate"]))
        loud = sum(1 for level in levels if level > self.AUDIBLE_RMS)
        return bool(levels) and loud >= share * len(levels), levels

    def _format(self):
        try:
            with open(self.wav_path, "rb") as f:
                header = f.read(512)
        except FileNotFoundError:
            return None
        return parse_wav_header(header)


def parse_wav_header(header):
    """Format of a RIFF/WAVE file being written: channels, rate, frame size, sample kind, data offset. The
    writer fills in the sizes only when it closes the file, so the data chunk runs to the end of the file."""
    if len(header) < 12 or header[:4] != b"RIFF" or header[8:12] != b"WAVE":
        return None
    pos, fmt = 12, None
    while pos + 8 <= len(header):
        kind, size = header[pos:pos + 4], struct.unpack("<I", header[pos + 4:pos + 8])[0]
        if kind == b"fmt ":
            if pos + 8 + 16 > len(header):
                return None
            tag, channels, rate, _, frame, bits = struct.unpack("<HHIIHH", header[pos + 8:pos + 24])
            if tag == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the real tag starts its sub-format GUID
                tag = struct.unpack("<H", header[pos + 32:pos + 34])[0]
            fmt = {"tag": tag, "channels": channels, "rate": rate, "frame": frame, "bits": bits}
        elif kind == b"data":
            if fmt is None:
                return None
            fmt["data"] = pos + 8
            return fmt
        pos += 8 + size + (size & 1)
    return None


def decode_samples(data, fmt):
    """Samples as floats in -1..1, for the formats OpenAL Soft writes (8/16/32-bit integer, 32-bit float)."""
    width = fmt["bits"] // 8
    count = len(data) // width
    data = data[:count * width]
    if fmt["tag"] == 3 and width == 4:
        return struct.unpack(f"<{count}f", data)
    if fmt["tag"] == 1 and width == 2:
        return [s / 32768.0 for s in struct.unpack(f"<{count}h", data)]
    if fmt["tag"] == 1 and width == 4:
        return [s / 2147483648.0 for s in struct.unpack(f"<{count}i", data)]
    if fmt["tag"] == 1 and width == 1:
        return [(s - 128) / 128.0 for s in data]
    raise e2e.E2EError(f"the recording's sample format is unknown: tag {fmt['tag']}, {fmt['bits']} bits")


# -- trace files -------------------------------------------------------------------------------------------
def trace_files_problem(game):
    """None when, after the game has exited, "startup.json" holds exactly one event and "runtime.json" is
    valid JSON with the frames in it."""
    startup = game.trace_events("startup.json")
    if len(startup) != 1:
        return f"startup.json holds {len(startup)} events, expected exactly one: {startup}"
    names = {event.get("name") for event in game.trace_events("runtime.json")}
    if "Frame" not in names:
        return f'runtime.json has no "Frame" event; it has {sorted(names)}'
    return None


# -- the level ----------------------------------------------------------------------------------------------
MAP_FILE = "map2.0.tmj"
ENEMY_PROPERTY = "InputEnemyIdx"


@contextlib.contextmanager
def standing_knights_assets():
    """Yields an assets folder for GameSession(assets=...): the repository's assets, linked one by one, with a
    copy of the level whose knights have no "InputEnemyIdx", so they stand where the map puts them.

    The knights reach a player who stands still within seconds of real time whenever the game runs at 10
    frames a second or more; on a loaded machine the steps of a test take longer than that. Tests that are
    not about being caught play this level, so the run lasts until the test ends it."""
    with tempfile.TemporaryDirectory(prefix="quagmoor-standing-knights-") as folder:
        # Readable by a game started as another user (test_read_only_folder).
        os.chmod(folder, 0o755)
        assets = os.path.join(folder, "assets")
        os.mkdir(assets)
        source = asset()
        for name in os.listdir(source):
            if name != MAP_FILE:
                os.symlink(os.path.join(source, name), os.path.join(assets, name))
        with open(os.path.join(source, MAP_FILE), "r", encoding="utf-8") as f:
            level = json.load(f)
        knights = 0
        for layer in level.get("layers", []):
            for thing in layer.get("objects", []):
                properties = thing.get("properties", [])
                kept = [p for p in properties if p.get("name") != ENEMY_PROPERTY]
                if len(kept) < len(properties):
                    knights += 1
                    thing["properties"] = kept
        if knights == 0:
            raise e2e.E2EError(f"{MAP_FILE} has no object with {ENEMY_PROPERTY}: no knights to stop")
        with open(os.path.join(assets, MAP_FILE), "w", encoding="utf-8") as f:
            json.dump(level, f)
        yield assets


@contextlib.contextmanager
def standing_knights_session(start=e2e.GameSession, **kwargs):
    """start(assets=..., **kwargs) on standing_knights_assets(): a GameSession (or a factory of one, such as
    quagmoor_window.session) whose run the knights never end."""
    with standing_knights_assets() as assets, start(assets=assets, **kwargs) as game:
        yield game


def wine_app_data(game, *parts):
    """The path below the game's folder in the AppData folder of its own Wine prefix, which Wine sets
    whatever the environment says; "" while the game has not made its folder there."""
    found = glob.glob(os.path.join(game.wine.path, "drive_c", "users", "*", "AppData", "Roaming", "Quagmoor"))
    return os.path.join(found[0], *parts) if found else ""


def settings_file(game, config=None):
    """Where the game keeps its settings: under XDG_CONFIG_HOME (config, else the session's own "config"
    folder), or in its Wine prefix (wine_app_data)."""
    if game.wine is None:
        return os.path.join(config or os.path.join(game.root_folder, "config"), "quagmoor", "settings.json")
    return wine_app_data(game, "settings.json")


def levels_folder(game, data):
    """The player's levels folder, which the game makes at its start: under XDG_DATA_HOME (data), or in its
    Wine prefix (wine_app_data)."""
    if game.wine is None:
        return os.path.join(data, "quagmoor", "levels")
    return wine_app_data(game, "levels")


# -- running a test ----------------------------------------------------------------------------------------
def check(condition, message):
    if not condition:
        raise AssertionError(message)


def start_run(game):
    """From a fresh start: waits for the title screen, presses Space and waits for the run; returns its shot."""
    game.wait_for_window(TITLE_PATTERN)
    wait_for_screen(game, game.path("title.png"), title_screen_problem)
    return press_until_screen(game, "space", game.path("run.png"), gameplay_problem)


def close_cleanly(game):
    status = game.close()
    check(status == 0, f"after WM_DELETE_WINDOW the game exited with status {e2e.describe_status(status)}, "
                       f"expected 0; its output:\n{game.output()}")


def run_test(name, body):
    """Runs a test body; prints PASS or FAIL with the reason and returns the exit status for ctest."""
    try:
        body()
    except (AssertionError, e2e.E2EError) as failure:
        print(f"FAIL {name}: {failure}", file=sys.stderr)
        return 1
    print(f"PASS {name}")
    return 0
