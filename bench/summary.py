"""Turns the game's trace files into the figures of `make bench`.

The game writes one complete event per timed scope, in the order the scopes end: the scopes nested in a
frame ("Process Events", the Game's and the state's update and draw, one per draw layer) end before the
frame's own "Frame" event. So the events between two "Frame" events are the inner scopes of the later one.

Frame times are in milliseconds; percentiles are nearest-rank (the smallest value that at least p percent
of the values do not exceed), so every figure is a frame time that really occurred.
"""

import json
import math

FRAME = "Frame"
MAIN_UPDATE = "fyr_gd::MainState::update"
MAIN_INIT = "fyr_gd::MainState::init"
LOAD_TILE_MAP = "Load Tile Map"
GAME_INIT = "fyr_gd::Game::init"


def read_trace(path):
    """The "traceEvents" of a trace file. A file cut short (the program was killed before it wrote the
    footer) is read up to its last complete event."""
    with open(path, "r", encoding="utf-8") as f:
        text = f.read()
    try:
        return json.loads(text)["traceEvents"]
    except json.JSONDecodeError:
        cut = text.rfind("}")
        return json.loads(text[:cut + 1] + "]}")["traceEvents"]


def percentile(values, p):
    """Nearest-rank percentile of a non-empty list; p in (0, 100]."""
    if not values:
        raise ValueError("no values")
    ordered = sorted(values)
    rank = max(1, math.ceil(p / 100.0 * len(ordered)))
    return ordered[rank - 1]


def frame_stats(durations_ms):
    """p50, p95, p99 and the largest of a list of frame times."""
    return {"p50": percentile(durations_ms, 50), "p95": percentile(durations_ms, 95),
            "p99": percentile(durations_ms, 99), "max": max(durations_ms)}


class Frame:
    """One "Frame" event with the events that ended inside it."""

    def __init__(self, event, inner):
        self.start_us = event["ts"]
        self.dur_us = event["dur"]
        self.inner = inner

    @property
    def ms(self):
        return self.dur_us / 1000.0

    def names(self):
        return {e["name"] for e in self.inner}

    def is_gameplay(self):
        """A frame of play: the gameplay state updated, and the frame did not also build the level."""
        names = self.names()
        return MAIN_UPDATE in names and MAIN_INIT not in names


def frames(events):
    """The frames of a trace, in order; events after the last "Frame" (none in a complete run) are dropped."""
    result, inner = [], []
    for event in events:
        if event.get("name") == FRAME:
            result.append(Frame(event, inner))
            inner = []
        else:
            inner.append(event)
    return result


def durations_ms(events, name):
    return [e["dur"] / 1000.0 for e in events if e.get("name") == name]


def median_or_none(values):
    return percentile(values, 50) if values else None


def scope_medians(frame_list):
    """Per scope name, the p50 over the frames in which it ran of its time in that frame."""
    per_name = {}
    for frame in frame_list:
        totals = {}
        for e in frame.inner:
            totals[e["name"]] = totals.get(e["name"], 0) + e["dur"]
        for name, total in totals.items():
            per_name.setdefault(name, []).append(total / 1000.0)
    return {name: percentile(values, 50) for name, values in sorted(per_name.items())}


def summarise_game(runtime_events, startup_events):
    """The figures of one game run: all frames, the gameplay frames, the scopes and the loading times."""
    all_frames = frames(runtime_events)
    play = [f for f in all_frames if f.is_gameplay()]
    summary = {
        "frames": len(all_frames),
        "gameplay_frames": len(play),
        "runs_entered": len(durations_ms(runtime_events, MAIN_INIT)),
        "load_tile_map_ms": median_or_none(durations_ms(runtime_events, LOAD_TILE_MAP)),
        "main_state_init_ms": median_or_none(durations_ms(runtime_events, MAIN_INIT)),
        "game_init_ms": median_or_none(durations_ms(startup_events, GAME_INIT)),
    }
    if play:
        summary.update(playing_figures(play))
        summary["scopes_p50_ms"] = scope_medians(play)
    return summary


def playing_figures(frame_list):
    """Frame count, frames per second over the time they span, and frame-time percentiles."""
    span_us = frame_list[-1].start_us + frame_list[-1].dur_us - frame_list[0].start_us
    return {"seconds": span_us / 1e6,
            "fps": len(frame_list) / (span_us / 1e6) if span_us > 0 else None,
            "frame_ms": frame_stats([f.ms for f in frame_list])}


def summarise_floor(events):
    """The figures of the floor program's trace: every frame counts."""
    floor_frames = frames(events)
    summary = {"frames": len(floor_frames)}
    if floor_frames:
        summary.update(playing_figures(floor_frames))
    return summary


def ratios(game, floor):
    """Game frame time over floor frame time at p50 and p99; None where either side has no frames."""
    if "frame_ms" not in game or "frame_ms" not in floor:
        return {"p50": None, "p99": None}
    return {p: game["frame_ms"][p] / floor["frame_ms"][p] if floor["frame_ms"][p] > 0 else None
            for p in ("p50", "p99")}


def frame_series(frame_list, origin_us):
    """(seconds since origin, frame ms) per frame, for the plot."""
    return [((f.start_us - origin_us) / 1e6, f.ms) for f in frame_list]


MAIN_EXIT = "fyr_gd::MainState::exit"


def summarise_scale_run(runtime_events):
    """The figures of one run of the scale table: the level start, the frames of play and the run's close."""
    play = [f for f in frames(runtime_events) if f.is_gameplay()]
    figures = {"main_state_init_ms": median_or_none(durations_ms(runtime_events, MAIN_INIT)),
               "load_tile_map_ms": median_or_none(durations_ms(runtime_events, LOAD_TILE_MAP)),
               "main_state_exit_ms": median_or_none(durations_ms(runtime_events, MAIN_EXIT)),
               "gameplay_frames": len(play)}
    if play:
        figures["frame_ms"] = frame_stats([f.ms for f in play])
    return figures


def add_bytes_per_cell(rows):
    """Sets each measured row's "bytes_per_cell": the peak memory it takes beyond the first row's (the
    shipped level), over the cells it has beyond it. None for the first row, refused maps, and maps no larger."""
    base = rows[0] if rows and not rows[0].get("refused") else None
    for row in rows:
        row["bytes_per_cell"] = None
        if base is None or row is base or row.get("refused") or row["cells"] <= base["cells"]:
            continue
        extra_bytes = (row["peak_memory_mib"] - base["peak_memory_mib"]) * 1024 * 1024
        row["bytes_per_cell"] = extra_bytes / (row["cells"] - base["cells"])


def scale_report(rows):
    """The scale table as Markdown, one row a map; a refused map shows its reason instead of figures."""
    def number(value, digits=1):
        return "n/a" if value is None else f"{value:.{digits}f}"

    lines = ["| map | cells | level start ms | peak memory MiB | bytes per cell | frame ms p50 / p99 "
             "| close ms (run / window) |",
             "| --- | ---: | ---: | ---: | ---: | ---: | ---: |"]
    for row in rows:
        if row.get("refused"):
            lines.append(f"| {row['map']} | {row['cells']} | refused: {row['reason']} | | | | |")
            continue
        frame = row.get("frame_ms", {})
        lines.append(f"| {row['map']} | {row['cells']} | {number(row['main_state_init_ms'])} "
                     f"| {number(row['peak_memory_mib'])} | {number(row['bytes_per_cell'])} "
                     f"| {number(frame.get('p50'), 2)} / {number(frame.get('p99'), 2)} "
                     f"| {number(row['main_state_exit_ms'])} / {number(row['close_request_ms'])} |")
    return "\n".join(lines)
