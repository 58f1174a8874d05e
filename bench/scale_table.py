"""The scale table of `make bench`: the shipped level beside itself repeated to larger maps.

For each map the game is started with `--map` under the bench's Xvfb, a run is entered with Space, a short
fixed script walks the player about, and the window is closed as a window manager does. The table gives the
level start (`MainState::init`), the peak memory (VmHWM), the memory each cell beyond the shipped level's
adds, the gameplay frame time p50/p99, and the time closing the run took (`MainState::exit`, and from the
close request to the end of the process). A map the game refuses to load is listed with its reason.
"""

import json
import os
import subprocess
import threading
import time

import scale_map
import summary

# (tiles across, tiles down); None is the shipped level itself.
SIZES = [None, (256, 256), (1024, 1024), (4096, 4096)]
# (keys held, seconds): the player walks the same way on every map; 8 seconds in all.
WALK = [(["d"], 2.0), (["s"], 1.5), (["a"], 2.0), (["w"], 1.5), (["d", "s"], 1.0)]
# A refused map ends before its window opens; a loaded one may take long on a slow machine.
START_TIMEOUT = 300.0
MAIN_STATE_EXIT = "fyr_gd::MainState::exit"


class PeakMemory:
    """Polls a process's VmHWM (peak resident set) until stopped; the largest value seen, in KiB."""

    def __init__(self, pid, interval=0.2):
        self.pid, self.interval, self.peak_kib = pid, interval, 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def sample(self):
        try:
            with open(f"/proc/{self.pid}/status", encoding="ascii") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.peak_kib = max(self.peak_kib, int(line.split()[1]))
        except (FileNotFoundError, ProcessLookupError):
            pass

    def _run(self):
        while not self._stop.wait(self.interval):
            self.sample()

    def stop(self):
        self.sample()
        self._stop.set()
        self._thread.join()
        return self.peak_kib / 1024.0


def shipped_cells():
    with open(scale_map.SHIPPED_MAP, encoding="utf-8") as f:
        level = json.load(f)
    return level["width"] * level["height"]


def map_name(size):
    return "shipped 100 x 50" if size is None else f"{size[0]} x {size[1]}"


def write_maps(folder):
    """Writes the generated maps into folder; returns [(size, path or None for the shipped level, seconds)]."""
    maps = []
    for size in SIZES:
        if size is None:
            maps.append((None, None, 0.0))
            continue
        path = os.path.join(folder, f"scale-{size[0]}x{size[1]}.tmj")
        started = time.monotonic()
        scale_map.write_scale_map(size[0], size[1], path)
        maps.append((size, path, time.monotonic() - started))
    return maps


def measure(e2e, binary, size, path):
    """One map's row: start, memory, frames and close, or the reason the game refused the map."""
    args = ["--map", path] if path else []
    cells = size[0] * size[1] if size else shipped_cells()
    row = {"map": map_name(size), "cells": cells}
    with e2e.GameSession(binary=binary, args=args) as game:
        memory = PeakMemory(game.pid)
        try:
            game.wait_for_window(r"Quagmoor \| FPS: \d+", timeout=START_TIMEOUT)
        except e2e.E2EError:
            memory.stop()
            status = game.process.poll()
            if status is None:
                raise
            lines = [line for line in e2e.error_lines(game.output()) if not line.startswith("Error loading")]
            row.update(refused=True, reason=" ".join(lines).strip() or f"exit status {status}")
            return row
        game.press_key("space")
        for keys, seconds in WALK:
            for key in keys:
                game.key_down(key)
            time.sleep(seconds)
            for key in keys:
                game.key_up(key)
            game.check_running()
        asked = time.monotonic()
        status = game.close(timeout=START_TIMEOUT)
        closed_s = time.monotonic() - asked
        peak = memory.stop()
        if status != 0:
            raise e2e.E2EError(f"the game on {row['map']} exited with status {e2e.describe_status(status)}")
        runtime = game.trace_events("runtime.json")
    row.update(summary.summarise_scale_run(runtime))
    row.update(refused=False, peak_memory_mib=peak, close_request_ms=closed_s * 1000.0)
    return row


def run(e2e, binary, folder):
    """Writes the maps into folder and measures each; returns the table (a list of rows)."""
    rows = []
    for size, path, seconds in write_maps(folder):
        row = measure(e2e, binary, size, path)
        row["generate_s"] = seconds
        rows.append(row)
    summary.add_bytes_per_cell(rows)
    return rows


def write_plot(results_dir, rows):
    """Start, peak memory and frame times against the number of cells, log-log; refused maps are left out."""
    measured = [r for r in rows if not r["refused"] and r.get("cells")]
    data = os.path.join(results_dir, "latest-scale.dat")
    with open(data, "w", encoding="ascii") as f:
        for r in measured:
            f.write(f"{r['cells']} {r['main_state_init_ms']:.3f} {r['peak_memory_mib']:.3f} "
                    f"{r['frame_ms']['p50'] if 'frame_ms' in r else 'NaN'} "
                    f"{r['frame_ms']['p99'] if 'frame_ms' in r else 'NaN'}\n")
    script = f"""
set terminal pngcairo size 1200,600
set output '{os.path.join(results_dir, "latest-scale.png")}'
set title 'Quagmoor on the shipped level repeated (make bench)'
set xlabel 'cells of the map (tiles across x tiles down)'
set ylabel 'ms or MiB'
set logscale xy
set grid
set key left top
plot '{data}' using 1:2 with linespoints pt 7 title 'level start ms', \\
     '{data}' using 1:3 with linespoints pt 7 title 'peak memory MiB', \\
     '{data}' using 1:4 with linespoints pt 7 title 'frame ms p50', \\
     '{data}' using 1:5 with linespoints pt 7 title 'frame ms p99'
"""
    subprocess.run(["gnuplot"], input=script.encode(), check=True)
