"""A key let go while another window has the focus does not stay held, and the run waits for the player: the
player holds D, switches to a second window, lets go of D there and comes back; the run paused when the focus
went and stays paused until P, and then the wanderer stands still until a key is pressed."""

import os
import sys
import time

from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

FOCUS_TIMEOUT = 30.0
# A view that scrolls with a walking wanderer changes most of the play area between two shots this far apart;
# a standing one changes only where knights and animations move.
SHOT_GAP = 0.5
STILL_SHARE = 0.15
MOVED_SHARE = 0.5
# A wanderer that stands still is drawn where the camera centres it: its frame's top-left corner sits 40, 48
# pixels up and left of the centre of the 800 x 600 view. A wanderer walking on its own scrolls the view
# until the camera meets the world's edge, then walks out of the middle and is stopped by the wall there.
MIDDLE = (400 - 40, 300 - 48)
MIDDLE_TOLERANCE = 24
STILL_TIMEOUT = 20.0
# Share of the wanderer's pixels that must show for it to be recognised.
PARTLY_COVERED = 0.6


def open_other_window(game):
    """Maps a small window of another program beside the game's and returns it."""
    screen = game.display.screen()
    other = screen.root.create_window(1300, 900, 200, 200, 0, screen.root_depth, X.InputOutput,
                                      X.CopyFromParent, background_pixel=screen.white_pixel,
                                      event_mask=X.KeyPressMask | X.KeyReleaseMask | X.FocusChangeMask)
    other.set_wm_name("Other program")
    other.map()
    game.display.sync()
    e2e.wait_until(lambda: other.get_attributes().map_state == X.IsViewable, FOCUS_TIMEOUT,
                   "the second window to be mapped")
    return other


def focus(game, window):
    game._xdotool("windowfocus", "--sync", str(window.id))
    e2e.wait_until(lambda: game.display.get_input_focus().focus.id == window.id, FOCUS_TIMEOUT,
                   f"the focus on window {window.id:#x}")


def view_moved(game, before, name):
    def moved():
        shot = play.take(game, game.path(name))
        return shot if play.changed_share(before, shot, play.PLAY_AREA) > MOVED_SHARE else None
    return e2e.wait_until(moved, FOCUS_TIMEOUT, "the view to follow the walking wanderer")


def find_wanderer(shot):
    """Where the wanderer's frame is drawn near the middle, or None; a partly covered frame counts."""
    return play.player_sheet().find(shot, (150, 80, 650, 460), share=PARTLY_COVERED)


def still_in_the_middle(game, what):
    """Two shots SHOT_GAP apart show the same view, with the wanderer standing where the camera centres it;
    None with the reason otherwise."""
    first = play.take(game, game.path(f"{what}-1.png"))
    time.sleep(SHOT_GAP)
    second = play.take(game, game.path(f"{what}-2.png"))
    changed = play.changed_share(first, second, play.PLAY_AREA)
    if changed >= STILL_SHARE:
        return None, f"the view moves ({changed:.0%} of the play area changed in {SHOT_GAP} s)"
    at_first, at_second = find_wanderer(first), find_wanderer(second)
    if at_first is None or at_first != at_second:
        return None, f"the wanderer is not standing in the middle of the view (at {at_first}, then {at_second})"
    x, y = at_first
    if abs(x - MIDDLE[0]) > MIDDLE_TOLERANCE or abs(y - MIDDLE[1]) > MIDDLE_TOLERANCE:
        return None, f"the wanderer stands at {at_first}, away from the middle of the view {MIDDLE}"
    return second, None


def wait_standing(game, what):
    """Waits until the wanderer stands still in the middle of a view that has caught up with it."""
    last = [None]

    def standing():
        shot, last[0] = still_in_the_middle(game, what)
        return shot
    try:
        return e2e.wait_until(standing, STILL_TIMEOUT, f"the wanderer to stand still ({what})")
    except e2e.E2EError as failure:
        raise AssertionError(f"{what}: {failure}; last seen: {last[0]}, so it walks on its own") from None


def run():
    with play.standing_knights_session() as game:
        game.wait_for_window(play.TITLE_PATTERN)
        other = open_other_window(game)
        before = play.start_run(game)
        focus(game, game.window)

        game.key_down("d")
        view_moved(game, before, "walking.png")
        focus(game, other)
        # D is let go while the other window has the focus: the game never gets this release.
        game._xdotool("keyup", "--window", str(other.id), "d")
        focus(game, game.window)
        play.wait_for_screen(game, game.path("paused.png"), play.paused_problem)
        play.press_until_screen(game, "p", game.path("resumed.png"), play.run_screen_problem)
        standing = wait_standing(game, "back")

        # The game still takes keys after the focus came back.
        game.key_down("a")
        try:
            view_moved(game, standing, "walking-left.png")
        finally:
            game.key_up("a")
        play.close_cleanly(game)


# ctest counts this exit status as a skipped test (tests/CMakeLists.txt).
SKIPPED = 77


if __name__ == "__main__":
    if os.environ.get("QUAGMOOR_WINE_PROGRAM"):
        # Under Wine (the Windows build's tests) with no window manager, the game keeps no key after xdotool
        # moved the X input focus to its window, so the held D never walks the wanderer. What the focus change
        # does for the game is tested on Linux and by the unit tests of the input focus (InputFocus.*).
        print("SKIP test_focus: under Wine without a window manager the game sees no keys after another X "
              "client moved the input focus")
        sys.exit(SKIPPED)
    sys.exit(play.run_test("test_focus", run))
