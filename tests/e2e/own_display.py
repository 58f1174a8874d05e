"""Runs a command on a private X server of its own: own_display.py PROGRAM [ARGUMENTS...]. Each unit test
shard runs this way, so a window another shard opens never takes the focus from one of its tests. Exits
with the command's status."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quagmoor_e2e as e2e  # noqa: E402

# The screen the tests were written for.
SCREEN = (1024, 768)


def main(command):
    with tempfile.TemporaryDirectory(prefix="quagmoor-display-") as folder:
        xvfb = e2e.Xvfb(os.path.join(folder, "xvfb.log"), *SCREEN)
        try:
            return subprocess.call(command, env={**os.environ, "DISPLAY": xvfb.name})
        finally:
            xvfb.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
