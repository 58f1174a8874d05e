"""Drives the real game under its own Xvfb, the way a player and a window manager would.

Used by the tests in tests/e2e (Debian's /usr/bin/python3 with python3-xlib, plus xdotool and Xvfb):

    with quagmoor_e2e.GameSession() as game:
        game.wait_for_title(r"Quagmoor \\| FPS: \\d+")
        game.press_key("space")
        game.screenshot(game.path("menu.png"))
        status = game.close()
        events = game.trace_events("runtime.json")

The game runs in a temporary folder <tmp>/bin beside a link <tmp>/assets to the repository's assets, so
its score and trace files never reach the repository. Everything it started is ended when the `with`
block is left, also after a failure. Time-outs are generous: the machines are shared and slow at times.
"""

import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from Xlib import X, Xatom, display, protocol

import quagmoor_wine

STARTUP_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0
POLL_INTERVAL = 0.05
# A key is held for several frames: by design a press and release that arrive within one frame are never seen,
# and a loaded machine makes frames long. The frame time is measured from the FPS in the window title.
KEY_HOLD_FRAMES = 5
# The shortest hold, and the frame time assumed while the title shows no figure yet (FPS: 0 in the first second).
KEY_HOLD_SECONDS = 0.1
UNMEASURED_FRAME_SECONDS = 0.1


class E2EError(Exception):
    """A step of driving the game failed; the message says which and why."""


def source_dir():
    """The repository: $QUAGMOOR_SOURCE_DIR (set by ctest), else two folders above this file."""
    return os.environ.get("QUAGMOOR_SOURCE_DIR") or os.path.abspath(
        os.path.join(os.path.dirname(__file__), "..", ".."))


def game_binary():
    """The game: $QUAGMOOR_BINARY (set by ctest), else bin/quagmoor of the repository."""
    return os.environ.get("QUAGMOOR_BINARY") or os.path.join(source_dir(), "bin", "quagmoor")


def fnv1a_thread_hash(os_thread_id):
    """The trace files' "tid": 32-bit FNV-1a of the thread id's four bytes, least significant first."""
    h = 2166136261
    for byte in struct.pack("<I", os_thread_id & 0xFFFFFFFF):
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


# What SFML prints when the X server refused its connection, and how often a connection is tried.
X11_REFUSED = "Failed to open X11 display"
DISPLAY_ATTEMPTS = 5


def with_display_retries(connect):
    """Runs connect() (which opens an X connection) again when the X server resets the fresh connection,
    as it now and then does on these machines."""
    for attempt in range(1, DISPLAY_ATTEMPTS + 1):
        try:
            return connect()
        except Exception:
            if attempt == DISPLAY_ATTEMPTS:
                raise
            time.sleep(0.1)


def wait_until(condition, timeout, what):
    """Polls condition() until it returns something truthy and returns that; raises E2EError on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise E2EError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


class Xvfb:
    """A private X server on a free display number, found by Xvfb itself (-displayfd)."""

    # Tall enough for an 800 x 600 window wherever SFML places it (SFML 2.5 puts it below the centre).
    def __init__(self, log_path, width=1600, height=1200):
        self.log_path = log_path
        read_fd, write_fd = os.pipe()
        try:
            with open(log_path, "wb") as log:
                self.process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                    pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        finally:
            os.close(write_fd)
        try:
            number = b""
            deadline = time.monotonic() + STARTUP_TIMEOUT
            # Xvfb writes the display number and a newline once it accepts connections.
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([read_fd], [], [], 1.0)
                if ready:
                    chunk = os.read(read_fd, 64)
                    if not chunk:
                        break
                    number += chunk
            os.close(read_fd)
            read_fd = None
            number = number.strip()
            if not number:
                with open(log_path, "rb") as log:
                    err = log.read().decode(errors="replace").strip()
                raise E2EError(f"Xvfb did not start: {err or 'no display number reported'}")
            self.name = ":" + number.decode()
        except BaseException:
            if read_fd is not None:
                os.close(read_fd)
            self.stop()
            raise

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class GameSession:
    """Starts the game under a private Xvfb in a temporary game folder; a context manager.

    env: variables added to the game's environment. ALSOFT_DRIVERS defaults to "null" (no sound device);
    pass, for example, {"ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": ...} to record the sound instead.
    QUAGMOOR_TRACE defaults to "1", so the game writes its trace files as the tests read them, and
    XDG_CONFIG_HOME to a "config" folder of the session's temporary folder, so the player's settings of
    the machine's user are never read or written.
    game_folder: run the game in this existing folder (it must have ../assets) instead of a temporary one;
    its files are left there. The X server's and the game's logs still go to a temporary folder.
    command_prefix: words placed before the game's path, for example to start it as another user.
    screen_size: (width, height) of the private X server's screen.
    assets: the folder the temporary game folder's ../assets links to; the repository's assets by default.
    wine_owner: in the Windows build, the user id that owns the game's Wine prefix, when the game runs as
    another user (command_prefix).
    args: the game's command line arguments, for example ("--map", "../levels/moor.tmj").
    cwd: the folder the game is started from, when not its game folder (a launcher enters the game folder).
    """

    def __init__(self, env=None, binary=None, keep_folder=False, game_folder=None, command_prefix=(),
                 screen_size=(1600, 1200), assets=None, wine_owner=None, args=(), cwd=None):
        self.binary = binary or game_binary()
        self.args = list(args)
        self.cwd = cwd
        self.assets = assets or os.path.join(source_dir(), "assets")
        self.command_prefix = list(command_prefix)
        self.keep_folder = keep_folder
        self.game_folder = game_folder
        self.screen_size = screen_size
        self.wine_owner = wine_owner
        self.wine = None
        self.extra_env = {"ALSOFT_DRIVERS": "null", "QUAGMOOR_TRACE": "1"}
        self.extra_env.update(env or {})
        self.xvfb = None
        self.process = None
        self.display = None
        self.window = None
        self.root_folder = None
        self.folder = None
        self._log = None
        self._launches = 1

    # -- start and stop -------------------------------------------------------------------------------
    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.cleanup()
            raise
        return self

    def __exit__(self, exc_type, *exc):
        if exc_type is not None:
            self._print_output_tail()
        self.cleanup()
        return False

    def _print_output_tail(self, lines=40):
        """A failed test shows what the game said last, which often tells why."""
        if self.root_folder is None:
            return
        try:
            tail = self.output().splitlines()[-lines:]
        except OSError:
            return
        print(f"-- the game's last {len(tail)} lines of output --", file=sys.stderr)
        print("\n".join(tail), file=sys.stderr)

    def start(self):
        if not os.access(self.binary, os.X_OK):
            raise E2EError(f"game binary not found or not executable: {self.binary} (build it with 'make build')")
        self.root_folder = tempfile.mkdtemp(prefix="quagmoor-e2e-")
        self.extra_env.setdefault("XDG_CONFIG_HOME", os.path.join(self.root_folder, "config"))
        if self.game_folder:
            self.folder = os.path.abspath(self.game_folder)
        else:
            self.folder = os.path.join(self.root_folder, "bin")
            os.mkdir(self.folder)
            os.symlink(self.assets, os.path.join(self.root_folder, "assets"))

        self.xvfb = Xvfb(os.path.join(self.root_folder, "xvfb.log"), *self.screen_size)
        self.display = with_display_retries(lambda: display.Display(self.xvfb.name))
        if quagmoor_wine.wanted():
            self.wine = quagmoor_wine.WinePrefix(self.wine_owner)
            self.extra_env.update(self.wine.env)
        self._launch()

    def _launch(self):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.xvfb.name
        env.update(self.extra_env)
        if self._log is not None:
            self._log.close()
        self._log = open(os.path.join(self.root_folder, "game.log"), "wb")
        self.process = subprocess.Popen([*self.command_prefix, self.binary, *self.args], cwd=self.cwd or self.folder,
                                        env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True)

    def _relaunch_if_display_refused(self):
        """The X server here now and then resets a fresh connection, and the game (SFML) gives up at once
        when it cannot open the display. Such a start never reached the game's own code: start it again."""
        if (self.process.poll() is not None and self._launches < DISPLAY_ATTEMPTS
                and X11_REFUSED in self.output()):
            self._launches += 1
            time.sleep(0.2)
            self._launch()

    def cleanup(self):
        """Ends the game and the X server if still running and removes the temporary folder."""
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.display is not None:
            try:
                self.display.close()
            except Exception:
                pass
            self.display = None
        if self.wine is not None:
            self.wine.close(self.command_prefix)
            self.wine = None
        if self.xvfb is not None:
            self.xvfb.stop()
            self.xvfb = None
        if self._log is not None:
            self._log.close()
            self._log = None
        if self.root_folder and not self.keep_folder:
            shutil.rmtree(self.root_folder, ignore_errors=True)

    # -- the game process -----------------------------------------------------------------------------
    @property
    def pid(self):
        return self.process.pid

    def path(self, name):
        """A file in the game's working folder (where it writes trace and score files)."""
        return os.path.join(self.folder, name)

    def output(self):
        """Everything the game wrote to stdout and stderr so far."""
        if self._log is not None:
            self._log.flush()
        with open(os.path.join(self.root_folder, "game.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def check_running(self):
        status = self.process.poll()
        if status is not None:
            raise E2EError(f"the game exited early with status {describe_status(status)}; "
                           f"its output:\n{self.output()}")

    def wait_for_exit(self, timeout=EXIT_TIMEOUT):
        """Waits for the game to end; returns its exit status (negative: killed by that signal)."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"the game did not exit within {timeout:.0f} s")

    # -- the window -----------------------------------------------------------------------------------
    def window_title(self, window=None):
        window = window or self.window
        net_wm_name = self.display.intern_atom("_NET_WM_NAME")
        utf8 = self.display.intern_atom("UTF8_STRING")
        prop = window.get_full_property(net_wm_name, utf8)
        if prop is not None and prop.value:
            value = prop.value
            return value.decode("utf-8", errors="replace") if isinstance(value, bytes) else str(value)
        name = window.get_wm_name()
        if isinstance(name, bytes):
            name = name.decode("latin-1")
        return name or ""

    def _find_window(self, pattern):
        def visit(window):
            try:
                title = self.window_title(window)
                attributes = window.get_attributes()
                if title and pattern.fullmatch(title) and attributes.map_state == X.IsViewable:
                    return window
                for child in window.query_tree().children:
                    found = visit(child)
                    if found is not None:
                        return found
            except Exception:
                # A window may vanish while the tree is walked.
                return None
            return None
        return visit(self.display.screen().root)

    def wait_for_window(self, title_pattern=r"Quagmoor.*", timeout=STARTUP_TIMEOUT):
        """Waits until a mapped window whose whole title matches title_pattern exists; returns its title."""
        pattern = re.compile(title_pattern)

        def found():
            self._relaunch_if_display_refused()
            self.check_running()
            return self._find_window(pattern)
        self.window = wait_until(found, timeout, f"a window titled /{title_pattern}/")
        return self.window_title()

    def wait_for_title(self, title_pattern, timeout=STARTUP_TIMEOUT):
        """Waits until the game window's whole title matches title_pattern; returns the title."""
        if self.window is None:
            return self.wait_for_window(title_pattern, timeout)
        pattern = re.compile(title_pattern)

        def matches():
            self.check_running()
            title = self.window_title()
            return title if pattern.fullmatch(title) else None
        return wait_until(matches, timeout, f"the window title to match /{title_pattern}/")

    def _require_window(self):
        if self.window is None:
            self.wait_for_window()

    def frame_seconds(self):
        """The game's current frame time, from the frames per second in its title."""
        self._require_window()
        match = re.search(r"FPS: (\d+)", self.window_title())
        fps = int(match.group(1)) if match else 0
        return 1.0 / fps if fps > 0 else UNMEASURED_FRAME_SECONDS

    def hold_seconds(self, frames=KEY_HOLD_FRAMES):
        """How long frames of the game last now; never less than KEY_HOLD_SECONDS."""
        return max(KEY_HOLD_SECONDS, frames * self.frame_seconds())

    # -- what a player does ---------------------------------------------------------------------------
    def press_key(self, key, frames=KEY_HOLD_FRAMES):
        """Presses and releases a key (an X keysym name such as "space", "Escape", "F1", "w") in the window,
        holding it for several frames of the game as fast as it runs now. Where the game shows that it has
        seen the key, hold_key_until is surer."""
        self.key_down(key)
        try:
            time.sleep(self.hold_seconds(frames))
        finally:
            self.key_up(key)

    def hold_key_until(self, key, condition, timeout=STARTUP_TIMEOUT, what=None):
        """Holds a key down until condition() returns something true (the game has seen the key: a new
        screen, a moved view, a changed title), polling; releases it and returns that value."""
        self.key_down(key)
        try:
            return wait_until(condition, timeout, what or f"the game to react to {key}")
        finally:
            self.key_up(key)

    def key_down(self, key):
        self._require_window()
        self._xdotool("keydown", "--window", str(self.window.id), key)

    def key_up(self, key):
        self._require_window()
        self._xdotool("keyup", "--window", str(self.window.id), key)

    def move_pointer(self, x, y):
        """Moves the mouse pointer to pixel (x, y) of the window."""
        self._require_window()
        self._xdotool("mousemove", "--window", str(self.window.id), str(x), str(y))

    def click(self, x, y):
        """Moves the pointer to pixel (x, y) of the window and clicks the left button there, as a mouse does
        (the click may replace the window, which a release sent to it could not outlive)."""
        self.move_pointer(x, y)
        self._xdotool("click", "1")

    def _xdotool(self, *args):
        for attempt in range(1, DISPLAY_ATTEMPTS + 1):
            result = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.xvfb.name),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
            # xdotool says "Can't open display" when the X server reset its connection: try again.
            if result.returncode == 0 or b"open display" not in result.stdout:
                break
            time.sleep(0.1)
        if result.returncode != 0:
            raise E2EError(f"xdotool {' '.join(args)} failed: {result.stdout.decode(errors='replace').strip()}")

    def close(self, timeout=EXIT_TIMEOUT):
        """Closes the window as a window manager does (a WM_DELETE_WINDOW client message) and returns the
        exit status of the game."""
        self.request_close()
        return self.wait_for_exit(timeout)

    def request_close(self):
        self._require_window()
        wm_protocols = self.display.intern_atom("WM_PROTOCOLS")
        wm_delete_window = self.display.intern_atom("WM_DELETE_WINDOW")
        message = protocol.event.ClientMessage(window=self.window, client_type=wm_protocols,
                                               data=(32, [wm_delete_window, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()

    # -- what the game shows and writes ---------------------------------------------------------------
    def screenshot(self, png_path):
        """Writes the window's current content as an RGB PNG file; returns (width, height)."""
        self._require_window()
        geometry = self.window.get_geometry()
        width, height = geometry.width, geometry.height
        root = self.display.screen()
        origin = self.window.translate_coords(root.root, 0, 0)
        left, top = -origin.x, -origin.y
        if left < 0 or top < 0 or left + width > root.width_in_pixels or top + height > root.height_in_pixels:
            raise E2EError(f"the window ({width} x {height} at {left}, {top}) is not wholly on the "
                           f"{root.width_in_pixels} x {root.height_in_pixels} screen, so X cannot capture it")
        image = self.window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        pixels = rgb_rows(image.data, width, height, self.display, self._visual_masks())
        write_png(png_path, width, height, pixels)
        return width, height

    def _visual_masks(self):
        visual_id = self.window.get_attributes().visual
        for depth in self.display.screen().allowed_depths:
            for visual in depth.visuals:
                if visual.visual_id == visual_id:
                    return visual.red_mask, visual.green_mask, visual.blue_mask
        raise E2EError(f"the window's visual {visual_id:#x} is not among the screen's visuals")

    def read_json(self, name):
        """Parses a JSON file the game wrote into its folder; raises E2EError if missing or invalid."""
        path = self.path(name)
        try:
            with open(path, "r", encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            raise E2EError(f"the game did not write {name}")
        except json.JSONDecodeError as e:
            with open(path, "rb") as f:
                tail = f.read()[-200:]
            raise E2EError(f"{name} is not valid JSON ({e}); it ends with {tail!r}")

    def trace_events(self, name):
        """The "traceEvents" list of a trace file the game wrote."""
        data = self.read_json(name)
        if not isinstance(data, dict) or not isinstance(data.get("traceEvents"), list):
            raise E2EError(f"{name} has no list 'traceEvents'")
        return data["traceEvents"]


def cpu_seconds(pid):
    """User and system time the process has used so far, in seconds (Linux's /proc)."""
    with open(f"/proc/{pid}/stat", "r", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line; the split starts at field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_without_display(args, cwd, env=None, binary=None, timeout=EXIT_TIMEOUT):
    """Runs the game with args in cwd where it can open no window (no X display at all), for what it decides
    before a window opens; returns (exit status, standard output, error output) as text. A game that went on
    to open its window would fail at that and say so on its error output."""
    run_env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        run_env.pop(name, None)
    run_env["ALSOFT_DRIVERS"] = "null"
    # The settings of the machine's user stay out of the test.
    run_env["XDG_CONFIG_HOME"] = os.path.join(os.path.abspath(cwd), "config")
    run_env.update(env or {})
    wine = quagmoor_wine.WinePrefix() if quagmoor_wine.wanted() else None
    try:
        if wine is not None:
            run_env.update(wine.env)
        result = subprocess.run([binary or game_binary(), *args], cwd=cwd, env=run_env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise E2EError(f"the game with {args} did not exit within {timeout:.0f} s")
    finally:
        if wine is not None:
            wine.close()
    # Windows writes its text streams with CR LF.
    def text(data):
        return data.decode("utf-8", errors="replace").replace("\r\n", "\n")
    return result.returncode, text(result.stdout), text(result.stderr)


# What SFML itself says under Xvfb, whose GL cannot switch vertical sync; not a fault of the game.
ENVIRONMENT_LINES = {"Setting vertical sync not supported"}


def error_lines(output):
    """The lines of the game's output that report a problem: every non-empty line but ENVIRONMENT_LINES."""
    return [line for line in output.splitlines() if line.strip() and line.strip() not in ENVIRONMENT_LINES]


def describe_status(status):
    if status is not None and status < 0:
        try:
            return f"{status} (signal {signal.Signals(-status).name})"
        except ValueError:
            pass
    return str(status)


def rgb_rows(data, width, height, x_display, masks):
    """Turns ZPixmap data of a 24/32-bit TrueColor window (32 bits per pixel) into rows of RGB bytes."""
    if isinstance(data, str):
        data = data.encode("latin-1")
    stride = len(data) // height
    bytes_per_pixel = 4
    if stride < width * bytes_per_pixel:
        raise E2EError(f"the window's image has {stride} bytes per row, expected 32 bits per pixel")
    masks = tuple(masks)
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    lsb_first = x_display.display.info.image_byte_order == X.LSBFirst
    order = "<I" if lsb_first else ">I"
    rows = []
    if lsb_first and masks == (0xFF0000, 0x00FF00, 0x0000FF):
        # The usual layout, bytes B, G, R, unused: sliced at C speed.
        for y in range(height):
            line = data[y * stride:y * stride + width * bytes_per_pixel]
            row = bytearray(width * 3)
            row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(row))
        return rows
    for y in range(height):
        row = bytearray(width * 3)
        line = data[y * stride:y * stride + width * bytes_per_pixel]
        for x, (value,) in enumerate(struct.iter_unpack(order, line)):
            row[3 * x] = (value & masks[0]) >> shifts[0]
            row[3 * x + 1] = (value & masks[1]) >> shifts[1]
            row[3 * x + 2] = (value & masks[2]) >> shifts[2]
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    """Writes rows of RGB bytes as an 8-bit RGB PNG."""
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def read_png_rgb(path):
    """Reads a PNG written by write_png back as (width, height, rows of RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise E2EError(f"{path} is not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        payload = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", payload[:10])
            if depth != 8 or colour != 2:
                raise E2EError(f"{path}: only 8-bit RGB PNGs are read")
        elif kind == b"IDAT":
            idat += payload
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            raise E2EError(f"{path}: only unfiltered rows are read")
        rows.append(line[1:])
    return width, height, rows
