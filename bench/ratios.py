#!/usr/bin/env python3
"""ratios.py - the profiles and the first Unicode conversion against their
limits, from the JSON that the benchmark programs write
(--benchmark_out=FILE --benchmark_out_format=json).

    python3 bench/ratios.py build-bench/*.json

Each time is the run's median when the run was repeated
(--benchmark_repetitions), else its one measurement; a ratio divides two
times of the same run.  Prints one line per ratio with its goal.
"""

import json
import sys

# (what, numerator, denominator, goal): names as Google Benchmark prints
# them.
RATIOS = [
    ("img_profile columns / popcnt scan, page",
     "BM_img_profile_columns/page:1", "BM_popcnt_scan/page:1", 2.0),
    ("img_profile columns / popcnt scan, word",
     "BM_img_profile_columns/page:0", "BM_popcnt_scan/page:0", 2.0),
    ("img_profile rows / popcnt scan, page",
     "BM_img_profile_rows/page:1", "BM_popcnt_scan/page:1", 1.2),
    ("img_profile rows / popcnt scan, word",
     "BM_img_profile_rows/page:0", "BM_popcnt_scan/page:0", 1.2),
    # The counted-memory calls img_profile must make, alone: on a word box
    # they take longer than the scans.
    ("img_profile's allocator calls alone / popcnt scan, word",
     "BM_img_profile_allocations/page:0", "BM_popcnt_scan/page:0", None),
    ("img_profile columns / read-once scan, page",
     "BM_img_profile_columns/page:1", "BM_read_once_scan/page:1", None),
    ("img_profile rows / read-once scan, page",
     "BM_img_profile_rows/page:1", "BM_read_once_scan/page:1", None),
    ("img_profile columns / read-once scan, word",
     "BM_img_profile_columns/page:0", "BM_read_once_scan/page:0", None),
    ("img_profile rows / read-once scan, word",
     "BM_img_profile_rows/page:0", "BM_read_once_scan/page:0", None),
    ("popcount scan as built / popcnt scan, page",
     "BM_popcount_scan", "BM_popcnt_scan/page:1", None),
    ("binimg_profile method 2 / method 1, rows, page",
     "BM_binimg_profile/method:2/direction:104/page:1",
     "BM_binimg_profile/method:1/direction:104/page:1", 4.0),
    ("binimg_profile method 3 / method 1, rows, page",
     "BM_binimg_profile/method:3/direction:104/page:1",
     "BM_binimg_profile/method:1/direction:104/page:1", 4.0),
]
# (what, name, goal in milliseconds)
TIMES = [
    ("first Index_to_code, text code 4, fresh process (ms)",
     "first_index_to_code_in_fresh_process/iterations:3/manual_time", 0.3),
]

UNIT_TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def times_of(paths):
    """Name -> real time in nanoseconds: the median aggregate where there
    is one, else the plain measurement."""
    plain, medians = {}, {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                ns = b["real_time"] * UNIT_TO_NS[b.get("time_unit", "ns")]
                if b.get("run_type") == "aggregate":
                    if b.get("aggregate_name") == "median":
                        medians[b["run_name"]] = ns
                else:
                    plain.setdefault(b.get("run_name", b["name"]), ns)
    plain.update(medians)
    return plain


def main(paths):
    times = times_of(paths)
    for what, top, bottom, goal in RATIOS:
        if top not in times or bottom not in times:
            continue
        ratio = times[top] / times[bottom]
        mark = "" if goal is None else ("  goal <= %.1f %s" % (goal, "met" if ratio <= goal else "MISSED"))
        print("%-56s %7.2f%s" % (what, ratio, mark))
    for what, name, goal in TIMES:
        if name in times:
            ms = times[name] / 1e6
            print("%-56s %7.3f  goal <= %.1f %s" % (what, ms, goal, "met" if ms <= goal else "MISSED"))


if __name__ == "__main__":
    main(sys.argv[1:])
