"""The real program replays a recording with no window: --replay FILE --headless prints how the run ended as one
line of JSON, the same in every process, saves no score, and refuses a recording of another version or map
with the reason. A run played with keys under --record replays to the points it saved."""

import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402
import quagmoor_maps as maps  # noqa: E402
import quagmoor_play as play  # noqa: E402
from quagmoor_play import check, run_test  # noqa: E402

# sf::Keyboard codes and the bits of the float 1/60.
KEY_D = 3
KEY_ESCAPE = 36
SIXTIETH = "3c888889"


def project_version():
    with open(os.path.join(e2e.source_dir(), "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(Quagmoor VERSION (\S+)", f.read()).group(1)


def fnv1a64(data):
    value = 0xcbf29ce484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return value


def write_recording(path, version, map_hash):
    """D held for two seconds of 1/60 s frames, then Escape."""
    lines = ["quagmoor-recording 2", f"game {version}", f"map fnv1a64:{map_hash:016x}", "seed 5", "held", "pads",
             f"f {SIXTIETH} kp {KEY_D}"]
    lines += [f"f {SIXTIETH}"] * 119
    lines.append(f"f {SIXTIETH} kp {KEY_ESCAPE}")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def run():
    with maps.game_tree("quagmoor-replay-") as root:
        bin_folder = os.path.join(root, "bin")
        xvfb = e2e.Xvfb(os.path.join(root, "xvfb.log"))
        try:
            check_all(root, bin_folder, {"DISPLAY": xvfb.name})
        finally:
            xvfb.stop()
    record_and_replay()


def record_and_replay():
    """A run played with keys and ended with Escape, recorded, then replayed without a window."""
    with e2e.GameSession(args=("--record", "run.rec")) as game:
        play.start_run(game)
        game.key_down("d")
        game.key_down("s")
        try:
            # Walking for about a second of the game's frames, as fast as it runs now.
            time.sleep(game.hold_seconds(60))
        finally:
            game.key_up("s")
            game.key_up("d")
        play.press_until_screen(game, "Escape", game.path("end.png"), play.end_screen_problem)
        points = play.read_numbers(game, "score.txt")
        play.close_cleanly(game)
        status, out, err = e2e.run_without_display(["--replay", "run.rec", "--headless"], game.folder,
                                                   {"DISPLAY": game.xvfb.name})
        check(status == 0, f"the replay ended with {e2e.describe_status(status)}:\n{err}")
        outcome = json.loads(out)
        # The knights may have caught the player before Escape, in the run and so in the replay.
        check(outcome["end"] in ("escape", "health"), f"the replay did not reach the run's end: {outcome}")
        check([outcome["points"]] == points, f"the run saved {points} points, the replay ended with {outcome}")
        print("recorded and replayed: " + out.strip())


def check_all(root, bin_folder, display):
    with open(os.path.join(root, "assets", "map2.0.tmj"), "rb") as f:
        map_hash = fnv1a64(f.read())
    write_recording(os.path.join(root, "run.rec"), project_version(), map_hash)

    outputs = []
    for attempt in range(2):
        status, out, err = e2e.run_without_display(["--replay", "../run.rec", "--headless"], bin_folder, display)
        check(status == 0, f"replay {attempt + 1} ended with {e2e.describe_status(status)}:\n{err}")
        lines = out.splitlines()
        check(len(lines) == 1, f"replay {attempt + 1} printed {len(lines)} lines:\n{out}")
        outputs.append(lines[0])
    check(outputs[0] == outputs[1], f"two replays ended differently:\n{outputs[0]}\n{outputs[1]}")
    outcome = json.loads(outputs[0])
    check(list(outcome) == ["points", "health", "frames", "end", "position"], f"the outcome's fields: {outcome}")
    check(outcome["end"] == "escape" and outcome["frames"] == 121 and outcome["health"] == 100,
          f"expected Escape in frame 121 with full health, got {outcome}")
    # Two seconds to the right at the walking speed from the shipped level's start.
    check(outcome["position"]["x"] > 500, f"the player did not walk right: {outcome}")
    for name in ("highscores.txt", "score.txt"):
        check(not os.path.exists(os.path.join(bin_folder, name)), f"a replay wrote {name}")

    write_recording(os.path.join(root, "old.rec"), "0.0.1", map_hash)
    write_recording(os.path.join(root, "other-map.rec"), project_version(), map_hash ^ 1)
    refused = [("../old.rec", "made by quagmoor 0.0.1"), ("../other-map.rec", "made on another map")]
    for given, reason in refused:
        status, out, err = e2e.run_without_display(["--replay", given, "--headless"], bin_folder, display)
        check(status == 1 and out == "", f"--replay {given}: status {status}, output {out!r}")
        # The file is named as the game found it, from the folder the command was typed in.
        check(err.startswith("quagmoor: cannot replay ") and f"{given}: " in err and reason in err,
              f"--replay {given}: expected the reason {reason!r}, got:\n{err}")

    print("replayed twice alike: " + outputs[0])


if __name__ == "__main__":
    sys.exit(run_test("test_replay_headless", run))
