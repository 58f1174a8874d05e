"""`make bench`: a fixed scripted run of the real game and a run of the floor program in one Xvfb.

    /usr/bin/python3 bench/run_bench.py --build-dir build-bench

The game starts from the title screen, a run is entered with Space, and a fixed 30-second script of walking
in all eight directions with dashes takes the camera across the map. An "r" opens every step: it does
nothing during a run, and after a lost run it leads back to the title screen, where the step's dash key
starts the next run; so the script always plays. Then the window is closed as a window manager does, and
the floor program (bench/floor.cpp) runs three times in the same X server: with one window-sized quad per drawn
tile layer of the map (what drawing the layers one by one costs), with one quad (the least a frame that fills
the window can cost), and with one quad out of a picture the size of the level (the least a frame costs that
shows the level from pictures of it, as the game draws its ground). Last comes the scale table
(bench/scale_table.py): the shipped level beside itself repeated to 256 x 256, 1024 x 1024 and 4096 x 4096
tiles, each started, walked about for 8 seconds and closed. The figures go to bench/results/latest.json, the
frame times over the run to bench/results/latest.png and the scale table's figures against the number of cells
to bench/results/latest-scale.png.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import quagmoor_e2e as e2e  # noqa: E402
import summary  # noqa: E402
import scale_table  # noqa: E402
from scale_table import PeakMemory  # noqa: E402

# (keys held, seconds, seconds into the step at which to dash or None); 30 seconds in all.
SCRIPT = [
    (["d"], 3.5, 1.0),
    (["s"], 2.0, 0.5),
    (["a"], 7.0, 2.0),
    (["w"], 3.0, 1.0),
    (["d", "s"], 4.0, 1.5),
    (["d", "w"], 4.0, None),
    (["a", "s"], 3.0, 1.0),
    (["a"], 3.5, 2.5),
]
FLOOR_SECONDS = 15.0
# The game's draw-layer order: tile layers of other names are never drawn.
DRAW_LAYERS = ("Floor", "Background", "Objects", "GameObjects", "Top")
# Game over the floor of one quad per tile layer, and over the floor of one quad (with peak memory).
TARGETS = {"p50": 1.5, "p99": 2.5}
ONE_QUAD_TARGETS = {"p50": 1.3, "p99": 2.0, "peak_memory": 1.25}


def drawn_tile_layers():
    """The map's tile layers that hold tiles and are drawn, the image of its first tileset and the level's size
    in pixels."""
    assets = os.path.join(e2e.source_dir(), "assets")
    with open(os.path.join(assets, "map2.0.tmj"), encoding="utf-8") as f:
        level = json.load(f)
    layers = [layer["name"] for layer in level["layers"]
              if layer.get("type") == "tilelayer" and layer["name"] in DRAW_LAYERS and any(layer.get("data", []))]
    size = (level["width"] * level["tilewidth"], level["height"] * level["tileheight"])
    return layers, os.path.join(assets, level["tilesets"][0]["image"]), size


def play(game):
    """The scripted run; returns the seconds it took."""
    game.wait_for_window(r"Quagmoor \| FPS: \d+")
    game.press_key("space")
    started = time.monotonic()
    for keys, seconds, dash_at in SCRIPT:
        step_start = time.monotonic()
        game.press_key("r")
        for key in keys:
            game.key_down(key)
        if dash_at is not None:
            time.sleep(max(0.0, dash_at - (time.monotonic() - step_start)))
            game.press_key("space")
        time.sleep(max(0.0, seconds - (time.monotonic() - step_start)))
        for key in keys:
            game.key_up(key)
        game.check_running()
    return time.monotonic() - started


def run_floor(game, binary, folder, quads, texture, picture=None):
    """Runs the floor program with quads quads in the game's X server, out of a picture of size picture
    (width, height) if one is given; returns (its events, its peak memory in MiB)."""
    trace = os.path.join(folder, f"floor-{quads}{'-picture' if picture else ''}.json")
    env = dict(os.environ, DISPLAY=game.xvfb.name)
    env.pop("WAYLAND_DISPLAY", None)
    size = [f"{picture[0]}x{picture[1]}"] if picture else []
    process = subprocess.Popen([binary, texture, str(quads), str(FLOOR_SECONDS), trace, *size], cwd=folder,
                               env=env, stdin=subprocess.DEVNULL)
    memory = PeakMemory(process.pid)
    status = process.wait(timeout=FLOOR_SECONDS + 60)
    peak = memory.stop()
    if status != 0:
        raise e2e.E2EError(f"the floor program exited with status {status}")
    return summary.read_trace(trace), peak


def write_plot(results_dir, game_frames, floor_frames, one_quad_frames, picture_frames):
    """Frame times over the run, game and the floors on one time axis from the start of each."""
    data = {"game": game_frames, "floor": floor_frames, "floor-one-quad": one_quad_frames,
            "floor-picture": picture_frames}
    for name, frame_list in data.items():
        origin = frame_list[0].start_us if frame_list else 0
        with open(os.path.join(results_dir, f"latest-{name}.dat"), "w", encoding="ascii") as f:
            for seconds, ms in summary.frame_series(frame_list, origin):
                f.write(f"{seconds:.6f} {ms:.3f}\n")
    script = f"""
set terminal pngcairo size 1200,600
set output '{os.path.join(results_dir, "latest.png")}'
set title 'Quagmoor frame times (make bench)'
set xlabel 'seconds since the first frame'
set ylabel 'frame time (ms)'
set logscale y
set grid
plot '{os.path.join(results_dir, "latest-game.dat")}' using 1:2 with points pt 7 ps 0.3 title 'game (frames of play)', \\
     '{os.path.join(results_dir, "latest-floor.dat")}' using 1:2 with points pt 7 ps 0.3 title 'floor (a quad per tile layer)', \\
     '{os.path.join(results_dir, "latest-floor-one-quad.dat")}' using 1:2 with points pt 7 ps 0.3 title 'floor (one quad)', \\
     '{os.path.join(results_dir, "latest-floor-picture.dat")}' using 1:2 with points pt 7 ps 0.3 title 'floor (one quad of a level-sized picture)'
"""
    subprocess.run(["gnuplot"], input=script.encode(), check=True)


def fmt(value, digits=3):
    return "n/a" if value is None else f"{value:.{digits}f}"


def report(results):
    game, floor, ratio = results["game"], results["floor"], results["ratio"]
    lines = [f"game:  {game['frames']} frames, {game['gameplay_frames']} of play over {fmt(game.get('seconds'), 1)} s, "
             f"{fmt(game.get('fps'), 1)} FPS, peak memory {fmt(game['peak_memory_mib'], 1)} MiB"]
    if "frame_ms" in game:
        lines.append("       frame ms  " + "  ".join(f"{k} {fmt(v)}" for k, v in game["frame_ms"].items()))
    lines.append(f"       Game::init {fmt(game['game_init_ms'])} ms, MainState::init {fmt(game['main_state_init_ms'])} ms "
                 f"(Load Tile Map {fmt(game['load_tile_map_ms'])} ms), runs entered {game['runs_entered']}")
    for name, ms in game.get("scopes_p50_ms", {}).items():
        lines.append(f"       p50 {ms:8.3f} ms  {name}")
    lines.append(f"floor: {floor['frames']} frames, {fmt(floor.get('fps'), 1)} FPS, {floor['layers']} quads "
                 f"({', '.join(floor['layer_names'])}), peak memory {fmt(floor['peak_memory_mib'], 1)} MiB")
    if "frame_ms" in floor:
        lines.append("       frame ms  " + "  ".join(f"{k} {fmt(v)}" for k, v in floor["frame_ms"].items()))
    one, one_ratio = results["floor_one_quad"], results["ratio_one_quad"]
    picture, picture_ratio = results["floor_picture"], results["ratio_picture"]
    for name, one_floor in (("floor of one quad", one), (f"floor of one quad of a {picture['picture']} picture", picture)):
        lines.append(f"{name}: {one_floor['frames']} frames, {fmt(one_floor.get('fps'), 1)} FPS, "
                     f"peak memory {fmt(one_floor['peak_memory_mib'], 1)} MiB")
        if "frame_ms" in one_floor:
            lines.append("       frame ms  " + "  ".join(f"{k} {fmt(v)}" for k, v in one_floor["frame_ms"].items()))
    lines.append(f"ratio game/floor: p50 {fmt(ratio['p50'], 2)} (target <= {TARGETS['p50']}), "
                 f"p99 {fmt(ratio['p99'], 2)} (target <= {TARGETS['p99']}); targets met: {results['targets_met']}")
    lines.append(f"ratio game/floor of one quad: p50 {fmt(one_ratio['p50'], 2)} (target <= {ONE_QUAD_TARGETS['p50']}), "
                 f"p99 {fmt(one_ratio['p99'], 2)} (target <= {ONE_QUAD_TARGETS['p99']}), peak memory "
                 f"{fmt(one_ratio['peak_memory'], 2)} (target <= {ONE_QUAD_TARGETS['peak_memory']}); "
                 f"targets met: {results['one_quad_targets_met']}")
    lines.append(f"ratio game/floor of a level-sized picture: p50 {fmt(picture_ratio['p50'], 2)}, "
                 f"p99 {fmt(picture_ratio['p99'], 2)}, peak memory {fmt(picture_ratio['peak_memory'], 2)}")
    lines.append(f"load average before/after: {results['machine']['loadavg_before']} / "
                 f"{results['machine']['loadavg_after']} on {results['machine']['cpus']} CPUs")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=os.path.join(SOURCE, "build-bench"))
    parser.add_argument("--results", default=os.path.join(HERE, "results"))
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    os.makedirs(args.results, exist_ok=True)
    layers, texture, level_size = drawn_tile_layers()
    loadavg_before = os.getloadavg()

    with e2e.GameSession(binary=os.path.join(build_dir, "quagmoor")) as game:
        memory = PeakMemory(game.pid)
        played = play(game)
        status = game.close()
        game_peak = memory.stop()
        if status != 0:
            raise e2e.E2EError(f"the game exited with status {e2e.describe_status(status)}:\n{game.output()}")
        runtime = game.trace_events("runtime.json")
        startup = game.trace_events("startup.json")
        floor_binary = os.path.join(build_dir, "quagmoor_floor")
        floor_events, floor_peak = run_floor(game, floor_binary, game.folder, len(layers), texture)
        one_quad_events, one_quad_peak = run_floor(game, floor_binary, game.folder, 1, texture)
        picture_events, picture_peak = run_floor(game, floor_binary, game.folder, 1, texture, level_size)

    game_summary = summary.summarise_game(runtime, startup)
    game_summary.update(peak_memory_mib=game_peak, scripted_seconds=played)
    floor_summary = summary.summarise_floor(floor_events)
    floor_summary.update(peak_memory_mib=floor_peak, layers=len(layers), layer_names=layers)
    ratio = summary.ratios(game_summary, floor_summary)
    one_quad_summary = summary.summarise_floor(one_quad_events)
    one_quad_summary.update(peak_memory_mib=one_quad_peak, layers=1, layer_names=["one quad"])
    one_quad_ratio = summary.ratios(game_summary, one_quad_summary)
    one_quad_ratio["peak_memory"] = game_peak / one_quad_peak if one_quad_peak > 0 else None
    picture_summary = summary.summarise_floor(picture_events)
    picture_summary.update(peak_memory_mib=picture_peak, layers=1, layer_names=["one quad of a picture"],
                           picture=f"{level_size[0]}x{level_size[1]}")
    picture_ratio = summary.ratios(game_summary, picture_summary)
    picture_ratio["peak_memory"] = game_peak / picture_peak if picture_peak > 0 else None
    results = {
        "game": game_summary, "floor": floor_summary, "ratio": ratio, "targets": TARGETS,
        "targets_met": all(ratio[p] is not None and ratio[p] <= TARGETS[p] for p in TARGETS),
        "floor_one_quad": one_quad_summary, "ratio_one_quad": one_quad_ratio, "one_quad_targets": ONE_QUAD_TARGETS,
        "one_quad_targets_met": all(one_quad_ratio[k] is not None and one_quad_ratio[k] <= ONE_QUAD_TARGETS[k]
                                    for k in ONE_QUAD_TARGETS),
        "floor_picture": picture_summary, "ratio_picture": picture_ratio,
        "machine": {"cpus": os.cpu_count(), "loadavg_before": [round(x, 2) for x in loadavg_before],
                    "loadavg_after": [round(x, 2) for x in os.getloadavg()]},
    }
    with tempfile.TemporaryDirectory(prefix="quagmoor-scale-") as maps:
        results["scale"] = scale_table.run(e2e, os.path.join(build_dir, "quagmoor"), maps)
    with open(os.path.join(args.results, "latest.json"), "w", encoding="utf-8") as f:
        json.dump(results, f, indent=2)
        f.write("\n")
    write_plot(args.results, [f for f in summary.frames(runtime) if f.is_gameplay()], summary.frames(floor_events),
               summary.frames(one_quad_events), summary.frames(picture_events))
    scale_table.write_plot(args.results, results["scale"])
    print(report(results))
    print("scale table (the shipped level repeated; bytes per cell: peak memory beyond the shipped level's over the "
          "cells beyond its own):")
    print(summary.scale_report(results["scale"]))
    print(f"written: {os.path.join(args.results, 'latest.json')}, {os.path.join(args.results, 'latest.png')}, "
          f"{os.path.join(args.results, 'latest-scale.png')}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except e2e.E2EError as failure:
        print(f"bench: {failure}", file=sys.stderr)
        sys.exit(1)
