"""`make bench`, second part: how much of a core the real game takes while played, paused and minimised.

    /usr/bin/python3 bench/idle_cpu.py --build-dir build-bench

The game starts under its own Xvfb on the level with standing knights (so the run lasts), a run is entered,
and the game's CPU time (user + system, from /proc) is measured over MEASURE_SECONDS three times: while the
focused run plays, while it is paused with P, and while its window is minimised. Without a window manager
(Xvfb has none) a window cannot be iconified; the window is unmapped instead, which is what a window manager
does to a minimised window: the game loses the focus, and its run pauses. The paused and minimised figures
must stay under LIMIT of one core; the exit status says whether they did.
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_play as play  # noqa: E402

MEASURE_SECONDS = 10.0
LIMIT = 0.05


def share_of_a_core(game):
    """The game's CPU time over MEASURE_SECONDS of wall time, as a share of one core."""
    before, started = e2e.cpu_seconds(game.pid), time.monotonic()
    time.sleep(MEASURE_SECONDS)
    game.check_running()
    return (e2e.cpu_seconds(game.pid) - before) / (time.monotonic() - started)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=os.path.join(SOURCE, "build-bench"))
    args = parser.parse_args()
    binary = os.path.join(os.path.abspath(args.build_dir), "quagmoor")
    with play.standing_knights_session(binary=binary) as game:
        play.start_run(game)
        running = share_of_a_core(game)

        play.press_until_screen(game, "p", game.path("paused.png"), play.paused_problem)
        paused = share_of_a_core(game)
        play.press_until_screen(game, "p", game.path("resumed.png"), play.run_screen_problem)

        game._xdotool("windowminimize", str(game.window.id))
        minimise = "xdotool windowminimize"
        time.sleep(1.0)
        if game.window.get_attributes().map_state == 2:  # still viewable: no window manager to iconify it
            game._xdotool("windowunmap", "--sync", str(game.window.id))
            minimise = "unmapped (no window manager)"
        minimised = share_of_a_core(game)
        game._xdotool("windowmap", "--sync", str(game.window.id))
        play.close_cleanly(game)

    print(f"CPU of the game, share of one core over {MEASURE_SECONDS:.0f} s each:")
    print(f"  {'running':>10} {'paused':>10} {'minimised':>10}")
    print(f"  {running:>10.1%} {paused:>10.1%} {minimised:>10.1%}")
    ratio = lambda idle: f"1/{running / idle:.0f}" if idle > 0 else "0"  # noqa: E731
    print(f"  {'':>10} {ratio(paused):>10} {ratio(minimised):>10}   (of running)")
    print(f"  minimised: {minimise}")
    over = [name for name, share in (("paused", paused), ("minimised", minimised)) if share >= LIMIT]
    if over:
        print(f"FAIL: {', '.join(over)} at {LIMIT:.0%} of a core or more", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (AssertionError, e2e.E2EError) as failure:
        print(f"idle_cpu: {failure}", file=sys.stderr)
        sys.exit(1)
