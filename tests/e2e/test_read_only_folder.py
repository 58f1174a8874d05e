"""A game folder the game may not write into costs the scores of the run, never the game: the run ends on
the end screen, each failed save is reported as "Error opening file: ..." and the window still closes
with exit status 0.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402

SAVE_FAILED = "Error opening file: "
# Root writes through any permission bits, so there the game runs as nobody.
NOBODY = "65534"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def unprivileged_prefix():
    if os.geteuid() != 0:
        return []
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]


def main():
    try:
        with e2e.GameSession(command_prefix=unprivileged_prefix()) as game:
            # The game must still reach ../assets, but may write nothing beside itself.
            os.chmod(game.root_folder, 0o755)
            os.chmod(game.folder, 0o555)
            game.wait_for_window()
            time.sleep(1)
            game.press_key("space")
            time.sleep(2)
            game.check_running()
            game.press_key("Escape")
            e2e.wait_until(lambda: SAVE_FAILED in game.output(), 30, f'the run to end with "{SAVE_FAILED}"')
            time.sleep(1)
            game.check_running()
            game.press_key("r")
            time.sleep(1)
            status = game.close()
            output = game.output()
            check(status == 0, f"exit status {e2e.describe_status(status)}, expected 0; its output:\n{output}")
            check(os.listdir(game.folder) == [], f"the game wrote into its read-only folder: {os.listdir(game.folder)}")
            failures = [line for line in output.splitlines() if line.startswith(SAVE_FAILED)]
            check(failures, f"no failed save was reported; its output:\n{output}")
            print("\n".join(failures))
            print(f"read-only folder: the run ended, {len(failures)} failed saves reported, exit 0")
    except (AssertionError, e2e.E2EError) as failure:
        print(f"FAIL test_read_only_folder: {failure}", file=sys.stderr)
        return 1
    print("PASS test_read_only_folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
