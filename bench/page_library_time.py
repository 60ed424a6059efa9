#!/usr/bin/env python3
"""page_library_time.py - the library's time in `ocrutil page` with the
truth recogniser, on each of the four samples, against its goal.

    python3 bench/page_library_time.py --ocrutil build-bench/bin/ocrutil
        --samples build-bench/samples [--runs 9] [--work DIR]

Each sample (SAMPLES/<name>/page.pbm with its page.truth) is read RUNS
times, each run a process of its own as a batch runs its pages; the time
is the median of the runs' "library_ms" (page.json's timings: the time
spent inside library calls, the tool's image work and the recogniser
left out).  Prints one line per sample with the goal, as bench/ratios.py
prints its ratios.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

SAMPLES = ["tc-horizontal", "sc-horizontal", "ja-vertical", "ko-horizontal"]
GOAL_MS = 2.0


def library_ms(ocrutil, sample, out):
    page = os.path.join(sample, "page.pbm")
    truth = os.path.join(sample, "page.truth")
    done = subprocess.run([ocrutil, "page", "--recognize", "truth", "--truth", truth,
                           "--out", out, page], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit(f"page_library_time: ocrutil page {page} failed: "
                 f"{done.stderr.decode(errors='replace').strip()}")
    figures = os.path.join(out, "page.json")
    if not os.path.isfile(figures):
        sys.exit("page_library_time: ocrutil page wrote no page.json (a build without "
                 "nlohmann-json)")
    with open(figures) as f:
        return json.load(f)["timings"]["library_ms"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ocrutil", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--work")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(dir=args.work) as work:
        for name in SAMPLES:
            sample = os.path.join(args.samples, name)
            if not os.path.isfile(os.path.join(sample, "page.pbm")):
                print(f"page_library_time: no sample {sample}, skipped")
                continue
            out = os.path.join(work, name)
            times = [library_ms(args.ocrutil, sample, out) for _ in range(args.runs)]
            ms = statistics.median(times)
            what = f"ocrutil page library time, {name} (ms)"
            print("%-56s %7.3f  goal <= %.1f %s"
                  % (what, ms, GOAL_MS, "met" if ms <= GOAL_MS else "MISSED"))


if __name__ == "__main__":
    main()
