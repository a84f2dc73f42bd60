#!/usr/bin/env python3
"""Plays every campaign level's default battle over several seeds and prints a table of
win rates and battle lengths: the measure the level table is tuned by.

    python3 tools/balance_levels.py [--exe build/vexhold] [--seeds 8] [--jobs 4]
                                    [--levels 1-24] [--jitter 0] [--army FILE]

Exits 1 if any battle ended without a winner.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys


def levels_of(text, count):
    if text == "all":
        return list(range(1, count + 1))
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def level_count():
    path = os.path.join(os.path.dirname(__file__), "..", "content", "resources", "Level data.json")
    with open(path) as f:
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    return len(json.loads(text)["levels"])


def play(exe, level, seed, jitter, army):
    cmd = [exe, "battle", "--level", str(level), "--seed", str(seed)]
    if jitter:
        cmd += ["--jitter", str(jitter)]
    if army:
        cmd += ["--army", army]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"level {level} seed {seed}: {out.stderr.strip()}")
    return level, json.loads(out.stdout.strip().splitlines()[0])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", default="build/vexhold")
    p.add_argument("--seeds", type=int, default=8)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--levels", default="all")
    p.add_argument("--jitter", type=float, default=0)
    p.add_argument("--army", default="")
    a = p.parse_args()
    levels = levels_of(a.levels, level_count())
    results = {level: [] for level in levels}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        jobs = [pool.submit(play, a.exe, level, seed, a.jitter, a.army)
                for level in levels for seed in range(1, a.seeds + 1)]
        for job in concurrent.futures.as_completed(jobs):
            level, r = job.result()
            results[level].append(r)
    print("| level | units K/E | Knight wins | win rate | no winner | battle s (mean) | battle s (max) |")
    print("|---|---|---|---|---|---|---|")
    undecided = 0
    for level in levels:
        rs = results[level]
        wins = sum(1 for r in rs if r["winner"] == "Knight")
        none = sum(1 for r in rs if r["winner"] == "none")
        undecided += none
        secs = [r["battleSeconds"] for r in rs]
        k = sum(r["units"]["Knight"] for r in rs) / len(rs)
        e = rs[0]["units"]["Enemy"]
        print(f"| {level} | {k:.0f}/{e} | {wins}/{len(rs)} | {wins / len(rs):.2f} | {none} | "
              f"{sum(secs) / len(secs):.1f} | {max(secs):.1f} |")
    return 1 if undecided else 0


if __name__ == "__main__":
    sys.exit(main())
