#!/usr/bin/env python3
"""Finds each level's budget factor (tools/make_levels.py, BUDGET_FACTORS) by playing the
level's default battle: the smallest factor at which an army bought at random wins at least
the target share of the seeds. Targets fall from every battle won in the first levels to a
few in the last. Prints the list to put into make_levels.py; changes no file of the game.

    python3 tools/tune_budgets.py [--exe build/vexhold] [--seeds 8] [--jobs 4] [--rounds 6]
    python3 tools/tune_budgets.py --refine [--step 0.02]    # from make_levels.py's factors

The search halves a range per round; --refine instead walks each level's factor from the
table in steps of --step to where its share of wins crosses the target.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import make_levels  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def target(level_index, count):
    """The share of seeds the default army should win: all at first, about one in seven at the end."""
    t = level_index / (count - 1)
    return min(1.0, max(0.125, 1.12 - 0.95 * t))


def content_with(factors, where):
    """A copy of the game's content with a level table made from `factors`."""
    if not os.path.isdir(where):
        shutil.copytree(ROOT, where)
    make_levels.main(root=os.path.join(where, "resources"), budget_factors=factors, quiet=True)


def wins(exe, content, level, seeds):
    out = subprocess.run([exe, "battle", "--level", str(level), "--runs", str(seeds), "--content", content],
                         capture_output=True, text=True)
    lines = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")]
    runs = [l for l in lines if "winner" in l]
    if out.returncode != 0 or len(runs) != seeds:
        raise RuntimeError(f"level {level}: {out.stderr.strip()}")
    return sum(1 for r in runs if r["winner"] == "Knight")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", default="build/vexhold")
    p.add_argument("--seeds", type=int, default=8)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--rounds", type=int, default=6)
    p.add_argument("--refine", action="store_true")
    p.add_argument("--step", type=float, default=0.02)
    a = p.parse_args()
    count = len(make_levels.PLAN)
    lo, hi = [0.3] * count, [2.4] * count
    current = list(make_levels.BUDGET_FACTORS)
    best = [None] * count      # refine: the smallest factor seen to reach the target
    direction = [0] * count    # refine: -1 walking down, +1 walking up, 0 done
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for round_no in range(a.rounds):
            tried = current if a.refine else [(l + h) / 2 for l, h in zip(lo, hi)]
            tried = [round(f, 3) for f in tried]
            content = os.path.join(tmp, "content")
            content_with(tried, content)
            todo = [i for i in range(count) if not a.refine or round_no == 0 or direction[i] != 0]
            # One job per level, each playing its seeds one after another.
            jobs = {i: pool.submit(wins, a.exe, content, i + 1, a.seeds) for i in todo}
            for i, job in jobs.items():
                ok = job.result() / a.seeds >= target(i, count)
                if not a.refine:
                    if ok:
                        hi[i] = tried[i]
                    else:
                        lo[i] = tried[i]
                    continue
                if ok:
                    best[i] = tried[i]
                if round_no == 0:
                    direction[i] = -1 if ok else 1
                elif (direction[i] < 0 and not ok) or (direction[i] > 0 and ok):
                    direction[i] = 0
                current[i] = tried[i] + direction[i] * a.step
            print(f"round {round_no + 1}: " + " ".join(f"{m:.2f}" for m in tried), file=sys.stderr, flush=True)
    final = [b if b is not None else c for b, c in zip(best, current)] if a.refine else hi
    print("BUDGET_FACTORS = [" + ", ".join(f"{f:.2f}" for f in final) + "]")


if __name__ == "__main__":
    main()
