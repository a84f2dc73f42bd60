#!/usr/bin/env python3
"""Measures a recording of the game's sound (SDL's disk audio driver writes raw signed
16-bit stereo): the share of samples at full scale, the peak and the loudest second.

    python3 tools/measure_clipping.py out.raw [--rate 44100] [--max-clipped 0]

Exits 1 when more samples than --max-clipped sit at full scale.
"""
import argparse
import array
import math
import sys


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("--rate", type=int, default=44100)
    p.add_argument("--max-clipped", type=int, default=-1, help="fail above this many full-scale samples")
    a = p.parse_args()
    samples = array.array("h")
    with open(a.file, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    n = len(samples)
    if n == 0:
        print(f"{a.file}: no sound recorded")
        return 1
    clipped = sum(1 for s in samples if s >= 32767 or s <= -32768)
    peak = max(max(samples), -min(samples))
    window = 2 * a.rate  # one second of stereo
    loudest, loudest_at, worst = 0.0, 0, 0.0
    for start in range(0, n - window + 1, window):
        chunk = samples[start:start + window]
        rms = math.sqrt(sum(s * s for s in chunk) / len(chunk))
        if rms > loudest:
            loudest, loudest_at = rms, start // window
        worst = max(worst, sum(1 for s in chunk if s >= 32767 or s <= -32768) / len(chunk))
    db = lambda v: 20 * math.log10(v / 32768) if v > 0 else float("-inf")
    print(f"{a.file}: {n // 2 / a.rate:.1f} s, {clipped} of {n} samples at full scale "
          f"({100.0 * clipped / n:.3f}%; {100.0 * worst:.1f}% in the worst second), peak {db(peak):.1f} dBFS, "
          f"loudest second {loudest_at} at {db(loudest):.1f} dBFS RMS")
    if a.max_clipped >= 0 and clipped > a.max_clipped:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
