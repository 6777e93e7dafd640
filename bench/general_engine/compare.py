#!/usr/bin/env python3
"""Level loads against a general engine's headless server building the same tower.

    python3 bench/general_engine/compare.py [--build build/release] [--levels 30 39] [--loads 20]

For each level, `scene_export` writes the scene one of our level loads builds, the general
engine's headless server (godot3-server, from `scripts/install-deps.sh bench`) builds that
scene as its own nodes again and again (project/tower_build.gd) and reports each load, and
`bench_tower` times our loads of the same level. Prints the medians and how many times faster
our load is, with the game's behaviours as scripted nodes on the general engine's side and
without them (its engine nodes alone, the lower bound of its load). Run it under `taskset -c CORES` to keep both sides on the same cores.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SERVER = "godot3-server"


def general_engine_loads(scene_file, loads, behaviours):
    run = subprocess.run(
        [SERVER, "--path", os.path.join(HERE, "project"), "--fixed-fps", "60",
         "-s", "tower_build.gd", f"--scene={scene_file}", f"--loads={loads}"]
        + ([] if behaviours else ["--no-behaviours"]),
        capture_output=True, text=True, env={**os.environ, "LANG": "en_US.UTF-8"})
    for line in run.stdout.splitlines():
        if line.startswith("{"):
            return json.loads(line)
    sys.exit(f"compare: the general engine's build failed ({run.returncode}):\n{run.stderr}")


def our_loads(build):
    run = subprocess.run(
        [os.path.join(build, "bench", "bench_tower"), "--benchmark_filter=BM_LevelLoad",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"],
        capture_output=True, text=True, check=True)
    medians = {}
    for b in json.loads(run.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            level = int(b["run_name"].split("/")[1])
            medians[level] = {"us": b["real_time"], "objects": int(b["objects"]),
                              "loads_not_alike": int(b["loads_not_alike"])}
    return medians


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    p.add_argument("--levels", type=int, nargs="+", default=[30, 39])
    p.add_argument("--loads", type=int, default=20)
    args = p.parse_args()
    if shutil.which(SERVER) is None:
        sys.exit(f"compare: {SERVER} is missing; `bash scripts/install-deps.sh bench` installs it")

    ours = our_loads(args.build)
    print("| Level | Objects | Our load | General engine's load (nodes) | Ours is faster "
          "| Without behaviours (nodes) | Ours is faster |")
    print("|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        for level in args.levels:
            scene_file = os.path.join(tmp, f"level-{level}.json")
            subprocess.run([os.path.join(args.build, "bench", "scene_export"), str(level),
                            scene_file], check=True)
            full = general_engine_loads(scene_file, args.loads, behaviours=True)
            bare = general_engine_loads(scene_file, args.loads, behaviours=False)
            full_us = statistics.median(full["loads_us"])
            bare_us = statistics.median(bare["loads_us"])
            mine = ours.get(level)
            if mine is None:
                sys.exit(f"compare: bench_tower has no load of level {level}")
            if mine["loads_not_alike"]:
                sys.exit("compare: bench_tower's loads were not alike")
            print(f"| {level} | {full['objects']} | {mine['us']:.0f} µs "
                  f"| {full_us:.0f} µs ({full['nodes']}) | {full_us / mine['us']:.1f}× "
                  f"| {bare_us:.0f} µs ({bare['nodes']}) | {bare_us / mine['us']:.1f}× |")


if __name__ == "__main__":
    main()
