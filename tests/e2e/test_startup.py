"""The real program starts, shows its FPS title, traces start-up and frames, and ends cleanly on close."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402

TITLE = r"Quagmoor \| FPS: \d+"
# The Windows build's game runs through Wine (scripts/wine-game.sh).
WINE = bool(os.environ.get("QUAGMOOR_WINE_PROGRAM"))


def run():
    with e2e.GameSession() as game:
        title = game.wait_for_window(TITLE)
        print(f"window title: {title!r}")

        # The title screen is entered in the first frame and draws its picture over the black clear.
        def title_screen_drawn():
            width, height = game.screenshot(game.path("startup.png"))
            check((width, height) == (800, 600), f"the window is {width} x {height}, expected 800 x 600")
            _, _, rows = e2e.read_png_rgb(game.path("startup.png"))
            return any(any(row) for row in rows)
        e2e.wait_until(title_screen_drawn, 30, "the window to show the title screen")

        # The startup session was closed before the main loop began, so its file is complete by now.
        startup = game.trace_events("startup.json")
        names = [event.get("name") for event in startup]
        check(names == ["fyr_gd::Game::init"],
              f'startup.json must hold exactly one event "fyr_gd::Game::init", it holds {names}')
        init = startup[0]
        check(init.get("ph") == "X" and init.get("pid") == 0 and init.get("cat") == "function",
              f"the init event is not a complete event of category function: {init}")
        if not WINE:
            expected_tid = e2e.fnv1a_thread_hash(game.pid)  # the main thread's id is the process id
            check(init.get("tid") == expected_tid,
                  f"the init event's tid is {init.get('tid')}, expected FNV-1a of the main thread id: {expected_tid}")

        # A key stroke as a player makes it: Space starts a run, which closing the window then ends.
        game.press_key("space")
        game.check_running()

        status = game.close()
        check(status == 0, f"after WM_DELETE_WINDOW the game exited with status {e2e.describe_status(status)}, "
                           f"expected 0; its output:\n{game.output()}")

        runtime = game.trace_events("runtime.json")
        runtime_names = {event.get("name") for event in runtime}
        for name in ("Frame", "Process Events", "fyr_gd::Game::update", "fyr_gd::Game::draw"):
            check(name in runtime_names, f'runtime.json has no "{name}" event; it has {sorted(runtime_names)}')
        if WINE:
            # Under Wine the Windows thread id is not the Linux process id: the init event must at least come
            # from the thread that runs the frames.
            frame_tids = {event.get("tid") for event in runtime if event.get("name") == "Frame"}
            check(frame_tids == {init.get("tid")},
                  f"the init event's tid is {init.get('tid')}, the frames' tids are {frame_tids}")
            print("under Wine: the main thread's Windows id is not visible from Linux, so the init event's tid "
                  "is checked against the frames' tid only")
        print(f"runtime.json: {len(runtime)} events, exit status {status}")


if __name__ == "__main__":
    sys.exit(run_test("test_startup", run))
